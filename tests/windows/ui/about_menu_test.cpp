// The region list's menu as the program builds it, read back through the menu API: its texts
// with their access keys and the key of 重新测速, the separator above 关于, and the routine
// each item runs.
#include "app/window/about_menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zandrel::app {
namespace {

struct MenuEntry {
    bool separator = false;
    std::wstring text;
    UINT id = 0;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

void PrintTo(const MenuEntry& entry, std::ostream* out) {
    *out << (entry.separator ? "separator" : "item") << " #" << entry.id << " ("
         << entry.text.size() << " characters)";
}

std::vector<MenuEntry> Entries(HMENU menu) {
    std::vector<MenuEntry> entries;
    const int count = ::GetMenuItemCount(menu);
    for (int index = 0; index < count; ++index) {
        wchar_t text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID;
        info.dwTypeData = text;
        info.cch = 64;
        EXPECT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info));
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        entries.push_back({separator, separator ? L"" : text, separator ? 0 : info.wID});
    }
    return entries;
}

TEST(AboutMenu, ItemsCarryTheirKeysAndASeparatorSetsAboutApart) {
    std::vector<std::string> chosen;
    ui::PopupMenu menu;
    ASSERT_TRUE(FillAboutMenu(
        menu, {[&] { chosen.push_back("measure"); }, [&] { chosen.push_back("refresh"); },
               [&] { chosen.push_back("edit"); }, [&] { chosen.push_back("about"); }}));
    ASSERT_NE(menu.Handle(), nullptr);
    EXPECT_EQ(Entries(menu.Handle()), (std::vector<MenuEntry>{{false, L"重新测速(&R)\tF5", 1},
                                                              {false, L"更新服务器列表(&U)", 2},
                                                              {false, L"编辑服务器列表(&E)", 3},
                                                              {true, L"", 0},
                                                              {false, L"关于(&A)", 4}}));
    // Each item runs its own routine.
    for (UINT id : {4u, 1u, 3u, 2u}) {
        menu.Choose(id);
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"about", "measure", "edit", "refresh"}));
}

TEST(AboutMenu, SeparatorNeedsAnItemBeforeIt) {
    ui::PopupMenu menu;
    EXPECT_FALSE(menu.AddSeparator());
    EXPECT_EQ(menu.Handle(), nullptr);
}

}  // namespace
}  // namespace zandrel::app
