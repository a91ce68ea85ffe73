#pragma once

#include <functional>

#include "ui/popup_menu.h"

// The items of the region list's menu.
namespace zandrel::app {

// What the items do, in the order they are listed.
struct AboutMenuCommands {
    std::function<void()> measureAgain;       // "重新测速(&R)", with F5 as its key
    std::function<void()> refreshServerList;  // "更新服务器列表(&U)"
    std::function<void()> editServerList;     // "编辑服务器列表(&E)"
    std::function<void()> openHomePage;       // "关于(&A)", below a separator
};

// Adds the items to `menu`, in that order. False when one of them could not be added.
bool FillAboutMenu(ui::PopupMenu& menu, const AboutMenuCommands& commands);

}  // namespace zandrel::app
