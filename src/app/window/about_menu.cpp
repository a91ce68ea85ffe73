#include "app/window/about_menu.h"

namespace zandrel::app {

bool FillAboutMenu(ui::PopupMenu& menu, const AboutMenuCommands& commands) {
    // The key after the tab is shown right-aligned; "&" marks each item's access key.
    return menu.AddItem("重新测速(&R)\tF5", commands.measureAgain) &&
           menu.AddItem("更新服务器列表(&U)", commands.refreshServerList) &&
           menu.AddItem("编辑服务器列表(&E)", commands.editServerList) && menu.AddSeparator() &&
           menu.AddItem("关于(&A)", commands.openHomePage);
}

}  // namespace zandrel::app
