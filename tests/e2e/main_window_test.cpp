// Journeys through the main window of the real zandrel.exe: its shape, its controls, the
// region list, the parameters box, the menu, dragging and the ways to close it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "main_window_fixture.h"

namespace zandrel::e2e {
namespace {

constexpr wchar_t kDefaultParameters[] = L"-udp -nofriendsui";

int Grey(COLORREF colour) {
    return (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) / 3;
}

class MainWindowTest : public MainWindowFixture {
  protected:
    void ExpectEndsCleanly() {
        const std::optional<DWORD> code = program->WaitForExit();
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0u);
        EXPECT_FALSE(folder.Exists(kSettingsFile));
    }
};

TEST_F(MainWindowTest, OpensCentredBorderless266By318) {
    Start();
    EXPECT_EQ(ClassName(window), L"Ex_DirectUI");
    RECT outer{};
    RECT client{};
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    EXPECT_EQ(outer.right - outer.left, 266);
    EXPECT_EQ(outer.bottom - outer.top, 318);
    EXPECT_EQ(client.right, 266);
    EXPECT_EQ(client.bottom, 318);

    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((outer.left - work.left) - (work.right - outer.right)), 1);
    EXPECT_LE(std::abs((outer.top - work.top) - (work.bottom - outer.bottom)), 1);

    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    Start();
    struct Expected {
        HWND control;
        RECT rect;
    };
    for (const Expected& expected :
         {Expected{list, {8, 36, 224, 245}}, Expected{button, {8, 253, 80, 277}},
          Expected{edit, {88, 253, 224, 277}}}) {
        const RECT rect = RectInParent(expected.control);
        EXPECT_EQ(rect.left, expected.rect.left)
            << testing::PrintToString(ClassName(expected.control));
        EXPECT_EQ(rect.top, expected.rect.top);
        EXPECT_EQ(rect.right, expected.rect.right);
        EXPECT_EQ(rect.bottom, expected.rect.bottom);
    }
    EXPECT_EQ(WindowText(button), L"启动Steam");
    EXPECT_EQ(WindowText(edit), kDefaultParameters);
}

TEST_F(MainWindowTest, ListsTheEighteenRegionsInCatalogueOrderWithNoneSelected) {
    Start();
    RemoteListView regions(list);
    EXPECT_EQ(regions.Rows(), kRegionNames);
    EXPECT_EQ(regions.SelectedRow(), 0);
    for (const std::wstring& row : regions.Rows()) {
        EXPECT_EQ(row.find(L"_CM"), std::wstring::npos) << testing::PrintToString(row);
    }
    EXPECT_EQ(regions.ColumnCount(), 2);
    EXPECT_EQ(regions.ColumnTitle(1), L"地区");
    EXPECT_EQ(regions.ColumnTitle(2), L"延迟");
    // The columns fill the client area exactly (beside the vertical scroll bar of 18 rows),
    // so no horizontal scroll bar appears; the region column is narrower than 200.
    RECT client{};
    ::GetClientRect(list, &client);
    const LRESULT regionWidth = ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
    EXPECT_EQ(regionWidth + ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), client.right);
    EXPECT_LT(regionWidth, 200);
    EXPECT_FALSE(::GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(MainWindowTest, ClickingARowSelectsIt) {
    Start();
    RemoteListView regions(list);
    const std::optional<POINT> third = regions.RowCentre(3);
    ASSERT_TRUE(third.has_value());
    Click(list, *third);
    EXPECT_TRUE(WaitUntil([&] { return regions.SelectedRow() == 3; }))
        << "selected: " << regions.SelectedRow();
}

struct StoredParameters {
    const char* name;
    std::string_view file;  // code page 936 bytes
    std::wstring_view shown;
};

class LoadedParametersTest : public MainWindowTest,
                             public testing::WithParamInterface<StoredParameters> {};

TEST_P(LoadedParametersTest, BoxShowsTheStoredValueOrTheDefault) {
    Start(GetParam().file);
    EXPECT_EQ(WindowText(edit), GetParam().shown);
    // Reading the file at start changes nothing in it.
    EXPECT_EQ(folder.ReadFile(kSettingsFile), std::string(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Files,
    LoadedParametersTest,
    testing::Values(
        StoredParameters{"Stored", "[Steam]\r\nparameter=-silent -tcp\r\n\r\n", L"-silent -tcp"},
        StoredParameters{"LeadingBlanksKept", "[Steam]\r\nparameter=  -silent\r\n", L"  -silent"},
        StoredParameters{"ChineseText", "[Steam]\r\nparameter=-language 简体中文\r\n",
                         L"-language 简体中文"},
        StoredParameters{"AmongOtherSections",
                         "[Other]\r\nparameter=-no\r\n\r\n[Steam]\r\nkey=1\r\nparameter=-yes\r\n",
                         L"-yes"},
        StoredParameters{"LowerCaseSection", "[steam]\r\nparameter=-silent\r\n",
                         kDefaultParameters},
        StoredParameters{"CapitalisedKey", "[Steam]\r\nParameter=-silent\r\n", kDefaultParameters},
        StoredParameters{"SpacesAroundEquals", "[Steam]\r\nparameter = -silent\r\n",
                         kDefaultParameters},
        StoredParameters{"OnlyBlanks", "[Steam]\r\nparameter=   \r\n", kDefaultParameters},
        StoredParameters{"EmptyFile", "", kDefaultParameters}),
    [](const testing::TestParamInfo<StoredParameters>& testInfo) { return testInfo.param.name; });

enum class CloseWay { kEscInEditBox, kEscInList, kAltF4, kCloseButton };

class CloseTest : public MainWindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseTest, EndsWithExitCodeZeroAndWritesNothing) {
    Start();
    ASSERT_TRUE(BringToFront(window));
    TypeExtraParameter(window, edit);
    switch (GetParam()) {
        case CloseWay::kEscInEditBox:
            PressKey(VK_ESCAPE);
            break;
        case CloseWay::kEscInList: {
            const std::optional<POINT> row = RemoteListView(list).RowCentre(2);
            ASSERT_TRUE(row.has_value());
            Click(list, *row);
            ASSERT_TRUE(WaitUntil([&] { return RemoteListView(list).SelectedRow() == 2; }));
            PressKey(VK_ESCAPE);
            break;
        }
        case CloseWay::kAltF4:
            PressKey(VK_F4, {VK_MENU});
            break;
        case CloseWay::kCloseButton:
            Click(window, CloseButtonCentre());
            break;
    }
    ExpectEndsCleanly();
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         CloseTest,
                         testing::Values(CloseWay::kEscInEditBox,
                                         CloseWay::kEscInList,
                                         CloseWay::kAltF4,
                                         CloseWay::kCloseButton),
                         [](const testing::TestParamInfo<CloseWay>& testInfo) {
                             switch (testInfo.param) {
                                 case CloseWay::kEscInEditBox:
                                     return "EscInEditBox";
                                 case CloseWay::kEscInList:
                                     return "EscInList";
                                 case CloseWay::kAltF4:
                                     return "AltF4";
                                 case CloseWay::kCloseButton:
                                     return "CloseButton";
                             }
                             return "Unknown";
                         });

TEST_F(MainWindowTest, RightClickOnTheListOpensTheMenuAtTheCursor) {
    Start();
    const std::optional<POINT> row = RemoteListView(list).RowCentre(4);
    ASSERT_TRUE(row.has_value());
    Click(list, *row, MouseButton::kRight);
    std::vector<HWND> menus;
    ASSERT_TRUE(WaitUntil([&] { return !(menus = PopupMenus(program->ProcessId())).empty(); }))
        << "no popup menu";
    RECT menu{};
    ::GetWindowRect(menus.front(), &menu);
    const POINT cursor = ClientToScreenPoint(list, *row);
    EXPECT_LE(std::abs(menu.left - cursor.x), 2);
    EXPECT_LE(std::abs(menu.top - cursor.y), 2);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    EXPECT_TRUE(program->IsRunning()) << "Esc in the menu closed the window";
}

TEST_F(MainWindowTest, FocusStartsInTheListWhereTheArrowsMoveTheSelection) {
    Start();
    ASSERT_TRUE(BringToFront(window));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }))
        << "the focus is in " << testing::PrintToString(ClassName(FocusOfThreadOf(window)));
    RemoteListView regions(list);
    EXPECT_EQ(regions.SelectedRow(), 0);
    struct Step {
        WORD key;
        int selected;
    };
    for (const Step& step : {Step{VK_DOWN, 1}, Step{VK_DOWN, 2}, Step{VK_DOWN, 3}, Step{VK_UP, 2},
                             Step{VK_END, 18}, Step{VK_HOME, 1}}) {
        PressKey(step.key);
        EXPECT_TRUE(WaitUntil([&] { return regions.SelectedRow() == step.selected; }))
            << "after key " << step.key << " selected: " << regions.SelectedRow();
    }
}

TEST_F(MainWindowTest, TabGoesFromTheListToTheButtonToTheBoxAndShiftTabBack) {
    Start();
    ASSERT_TRUE(BringToFront(window));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
    struct Step {
        bool shift;
        HWND focus;
    };
    for (const Step& step : {Step{false, button}, Step{false, edit}, Step{false, list},
                             Step{true, edit}, Step{true, button}, Step{true, list}}) {
        if (step.shift) {
            PressKey(VK_TAB, {VK_SHIFT});
        } else {
            PressKey(VK_TAB);
        }
        EXPECT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == step.focus; }))
            << (step.shift ? "Shift+Tab" : "Tab") << " gave the focus to "
            << testing::PrintToString(ClassName(FocusOfThreadOf(window)));
    }
    EXPECT_TRUE(program->IsRunning());
}

enum class MenuKey { kShiftF10, kApplications };

class MenuKeyTest : public MainWindowTest, public testing::WithParamInterface<MenuKey> {};

TEST_P(MenuKeyTest, OpensTheMenuBelowTheSelectedRow) {
    Start();
    ASSERT_TRUE(BringToFront(window));
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThreadOf(window) == list; }));
    RemoteListView regions(list);
    for (int row = 1; row <= 4; ++row) {
        PressKey(VK_DOWN);
    }
    ASSERT_TRUE(WaitUntil([&] { return regions.SelectedRow() == 4; }));
    if (GetParam() == MenuKey::kShiftF10) {
        PressKey(VK_F10, {VK_SHIFT});
    } else {
        PressKey(VK_APPS);
    }
    std::vector<HWND> menus;
    ASSERT_TRUE(WaitUntil([&] { return !(menus = PopupMenus(program->ProcessId())).empty(); }))
        << "no popup menu";
    const std::optional<RECT> label = regions.RowRect(4, LVIR_LABEL);
    ASSERT_TRUE(label.has_value());
    const POINT corner = ClientToScreenPoint(list, POINT{label->left, label->bottom});
    RECT menu{};
    ::GetWindowRect(menus.front(), &menu);
    EXPECT_LE(std::abs(menu.left - corner.x), 2) << "menu at " << menu.left << "," << menu.top;
    EXPECT_LE(std::abs(menu.top - corner.y), 2) << "row corner at " << corner.x << "," << corner.y;
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }));
    EXPECT_TRUE(program->IsRunning()) << "Esc in the menu closed the window";
    EXPECT_EQ(regions.SelectedRow(), 4);
}

INSTANTIATE_TEST_SUITE_P(Keys,
                         MenuKeyTest,
                         testing::Values(MenuKey::kShiftF10, MenuKey::kApplications),
                         [](const testing::TestParamInfo<MenuKey>& testInfo) {
                             return testInfo.param == MenuKey::kShiftF10 ? "ShiftF10"
                                                                         : "ApplicationsKey";
                         });

TEST_F(MainWindowTest, RightClickOnTheColumnTitleOpensTheMenu) {
    Start();
    Click(list, POINT{40, 8}, MouseButton::kRight);
    EXPECT_TRUE(WaitUntil([&] { return !PopupMenus(program->ProcessId()).empty(); }));
}

TEST_F(MainWindowTest, MenuOpensLeftOfAndAboveTheCursorAtTheWorkAreaCorner) {
    Start();
    // The window partly past the bottom-right corner of the work area, so that a row of the
    // list lies 32 pixels from the right edge and 20 from the bottom edge.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const POINT inList{190, 140};
    const int left = work.right - 32 - (8 + inList.x);
    const int top = work.bottom - 20 - (36 + inList.y);
    ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(WaitUntil([&] {
        RECT outer{};
        ::GetWindowRect(window, &outer);
        return outer.left == left && outer.top == top;
    }));
    Click(list, inList, MouseButton::kRight);
    std::vector<HWND> menus;
    ASSERT_TRUE(WaitUntil([&] { return !(menus = PopupMenus(program->ProcessId())).empty(); }));
    RECT menu{};
    ::GetWindowRect(menus.front(), &menu);
    const POINT cursor = ClientToScreenPoint(list, inList);
    EXPECT_LE(std::abs(menu.right - cursor.x), 2)
        << "menu from " << menu.left << " to " << menu.right;
    EXPECT_LE(std::abs(menu.bottom - cursor.y), 2)
        << "menu from " << menu.top << " to " << menu.bottom;
}

TEST_F(MainWindowTest, RightClickElsewhereOpensNoMenu) {
    Start();
    // Background beside the panel, the title bar, the panel's strip left of the list, and the
    // background below the controls.
    for (POINT elsewhere : {POINT{258, 150}, POINT{150, 15}, POINT{4, 100}, POINT{133, 300}}) {
        Click(window, elsewhere, MouseButton::kRight);
    }
    // Input is handled in order: once the list's menu is open, the clicks before it have been
    // handled too; had one of them opened a menu, its modal loop would have taken this click.
    const std::optional<POINT> row = RemoteListView(list).RowCentre(1);
    ASSERT_TRUE(row.has_value());
    Click(list, *row, MouseButton::kRight);
    ASSERT_TRUE(WaitUntil([&] { return !PopupMenus(program->ProcessId()).empty(); }));
    EXPECT_EQ(PopupMenus(program->ProcessId()).size(), 1u);
}

TEST_F(MainWindowTest, DraggingTheBackgroundMovesTheWindow) {
    Start();
    RECT before{};
    ::GetWindowRect(window, &before);
    Drag(window, POINT{150, 15}, 40, 30);
    RECT after{};
    ASSERT_TRUE(WaitUntil([&] {
        ::GetWindowRect(window, &after);
        return after.left == before.left + 40 && after.top == before.top + 30;
    })) << "moved by "
        << after.left - before.left << "," << after.top - before.top;
    EXPECT_EQ(after.right - after.left, 266);
    EXPECT_EQ(after.bottom - after.top, 318);
}

TEST_F(MainWindowTest, DraggingTheListDoesNotMoveTheWindow) {
    Start();
    RECT before{};
    ::GetWindowRect(window, &before);
    Drag(list, POINT{100, 100}, 40, 30);
    // A drag on the background afterwards does move it: both drags have then been handled.
    Drag(window, POINT{258, 150}, 10, 0);
    RECT after{};
    ASSERT_TRUE(WaitUntil([&] {
        ::GetWindowRect(window, &after);
        return after.left != before.left;
    }));
    EXPECT_EQ(after.left, before.left + 10);
    EXPECT_EQ(after.top, before.top);
}

TEST_F(MainWindowTest, PaintsTheGreyBackgroundAndTheFadingWhitePanel) {
    Start();
    // Grey ECECEC where nothing lies: right of the panel and below the controls.
    ASSERT_TRUE(WaitUntil([&] {
        return ScreenPixel(window, POINT{259, 150}) == RGB(236, 236, 236);
    })) << std::hex
        << ScreenPixel(window, POINT{259, 150});
    EXPECT_EQ(ScreenPixel(window, POINT{133, 300}), RGB(236, 236, 236));
    // The panel, seen between the list and its right edge: white at alpha 180 over the grey
    // at the top (about 249), alpha 80 at the bottom (about 242), lighter all the way up.
    const int top = Grey(ScreenPixel(window, POINT{240, 32}));
    const int bottom = Grey(ScreenPixel(window, POINT{240, 217}));
    EXPECT_NEAR(top, 249, 2);
    EXPECT_NEAR(bottom, 242, 2);
    int previous = 256;
    for (int y = 32; y <= 217; y += 37) {
        const int grey = Grey(ScreenPixel(window, POINT{240, y}));
        EXPECT_LE(grey, previous) << "at y " << y;
        previous = grey;
    }
    // The panel is neutral: white over grey stays grey.
    const COLORREF middle = ScreenPixel(window, POINT{240, 120});
    EXPECT_EQ(GetRValue(middle), GetGValue(middle));
    EXPECT_EQ(GetGValue(middle), GetBValue(middle));
}

}  // namespace
}  // namespace zandrel::e2e
