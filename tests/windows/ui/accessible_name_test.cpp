// The kit's annotations for screen readers, made through a recording stand-in for Windows'
// property services that this process registers as their class (Wine's own keep nothing):
// the description of the list's marked row follows the rows as the list is emptied and filled
// again.
#include "ui/accessible_name.h"

#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/property_services_recorder.h"
#include "ui/list_view.h"
#include "ui/module.h"
#include "ui/window.h"

namespace zandrel::ui {
namespace {

using test_support::WindowWord;

constexpr wchar_t kDescription[] = L"Steam 的配置文件指向此地区";

std::vector<std::wstring> calls;  // what the recording services were asked, in order

// The thread in COM with the recorder registered as the property services, for one test.
class RecordingServices {
  public:
    RecordingServices() {
        entered = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        IClassFactory* factory = test_support::NewPropertyServicesFactory(
            [](const std::wstring& line) { calls.push_back(line); });
        registered = SUCCEEDED(::CoRegisterClassObject(
            CLSID_AccPropServices, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
        factory->Release();  // COM holds it while it is registered
    }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;
    ~RecordingServices() {
        if (registered) {
            ::CoRevokeClassObject(cookie);
        }
        if (entered) {
            ::CoUninitialize();
        }
    }
    [[nodiscard]] bool Ready() const { return entered && registered; }

  private:
    bool entered = false;
    bool registered = false;
    DWORD cookie = 0;
};

std::wstring Described(HWND list, int row) {
    return L"SetHwndPropStr " + WindowWord(list) + L" -4 " + std::to_wstring(row) +
           L" Description " + kDescription;
}

std::wstring Cleared(HWND list, int row) {
    return L"ClearHwndProps " + WindowWord(list) + L" -4 " + std::to_wstring(row) + L" Description";
}

TEST(RowDescription, LeavesWithTheRowsAndFollowsTheMark) {
    RecordingServices services;
    ASSERT_TRUE(services.Ready());
    ASSERT_TRUE(StartModule());
    Window window;
    ASSERT_TRUE(window.Create({.owner = nullptr, .caption = "list", .width = 240, .height = 200}));
    ListView list;
    ASSERT_TRUE(list.Create(window, {.placement = {8, 8, 200, 160}}));
    ASSERT_EQ(list.AddColumn("地区", 180), 1);
    for (const char* name : {"香港", "新加坡", "日本东京"}) {
        ASSERT_NE(list.AddRow(name), 0);
    }
    list.SetMarkDescription("Steam 的配置文件指向此地区");
    list.SetMarkedRow(2);
    HWND handle = list.Handle();
    ::SendMessageW(handle, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_EQ(calls, std::vector<std::wstring>{Described(handle, 2)});

    // The rows go, and the mark with them: no row is described, not even once rows are there
    // again, until the mark is set for the new rows.
    calls.clear();
    list.DeleteAllRows();
    EXPECT_EQ(calls, std::vector<std::wstring>{Cleared(handle, 2)});
    calls.clear();
    ASSERT_NE(list.AddRow("香港"), 0);
    ASSERT_NE(list.AddRow("新加坡"), 0);
    EXPECT_TRUE(calls.empty());
    list.SetMarkedRow(2);
    EXPECT_EQ(calls, std::vector<std::wstring>{Described(handle, 2)});

    calls.clear();
    list.SetMarkedRow(0);
    EXPECT_EQ(calls, std::vector<std::wstring>{Cleared(handle, 2)});
}

}  // namespace
}  // namespace zandrel::ui
