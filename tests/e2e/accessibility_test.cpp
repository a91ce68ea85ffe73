// Journeys of a screen reader through the real zandrel.exe. Wine's oleacc keeps no annotation
// (its property services answer E_NOTIMPL, so a client reads no annotated name back), so while
// these run a recording stand-in is registered as the class of the property services
// (accessibility/property_services_dll.cpp): what the program asks of it is read from its
// record, the events the program raises are caught out of context as a screen reader catches
// them, and the libraries in the program's process are listed from outside.
#include <windows.h>

#include <oleacc.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"
#include "main_window_fixture.h"
#include "support/property_services_recorder.h"
#include "support/steam_registry_guard.h"

namespace zandrel::e2e {
namespace {

using test_support::WindowWord;

constexpr wchar_t kServicesClassKey[] =
    L"Software\\Classes\\CLSID\\{B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}\\InprocServer32";
constexpr wchar_t kRecordFile[] = L"property-calls.txt";
constexpr wchar_t kMarkDescription[] = L"Steam 的配置文件指向此地区";

constexpr char kHongKongConfig[] =
    "\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017\"\n\t\t\t\t\text1-hkg1.steamserver.net:443\n";
constexpr char kTokyoConfig[] =
    "\t\t\t\t\"CM\"\t\t\"45.121.184.20:27017\"\n\t\t\t\t\text1-tyo3.steamserver.net:443\n";
// A server of no region of the catalogue: no row is marked.
constexpr char kUnlistedConfig[] = "\"CM\"\t\"1.2.3.4:27017\"\r\n";
// EVENT_OBJECT_LIVEREGIONCHANGED of winuser.h, which gives it only to programs for Windows 8 on.
constexpr DWORD kLiveRegionChanged = 0x8019;

constexpr char kHongKongLog[] =
    "[2026-12-20 21:08:27] Connect() starting connection (eNetQOSLevelHigh, "
    "ext1-hkg1.steamserver.net:443, WebSocket)\r\n"
    "[2026-12-20 21:08:27] ConnectionCompleted() (103.28.54.165:443, WebSocket)\r\n";
constexpr wchar_t kHongKongText[] = L"Steam 上次连接：香港（未登录）· 12-20 21:08";
constexpr wchar_t kNoRecordText[] = L"Steam 没有连接记录";

// The machine's registration of the property services' class, pointed at the recorder for one
// test and put back after it.
class ServicesRegistration {
  public:
    explicit ServicesRegistration(const std::wstring& serverPath) {
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kServicesClassKey, 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                              nullptr) != ERROR_SUCCESS) {
            return;
        }
        classKey.Reset(key);
        server = Read(nullptr);
        threading = Read(L"ThreadingModel");
        registered = Write(nullptr, serverPath) && Write(L"ThreadingModel", L"Both");
    }
    ServicesRegistration(const ServicesRegistration&) = delete;
    ServicesRegistration& operator=(const ServicesRegistration&) = delete;
    ~ServicesRegistration() {
        Put(nullptr, server);
        Put(L"ThreadingModel", threading);
    }

    [[nodiscard]] bool Registered() const { return registered; }

  private:
    [[nodiscard]] std::optional<std::wstring> Read(const wchar_t* name) const {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof(value) - sizeof(wchar_t);
        DWORD type = 0;
        if (::RegQueryValueExW(classKey.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value),
                               &size) != ERROR_SUCCESS ||
            type != REG_SZ) {
            return std::nullopt;
        }
        return std::wstring(value);
    }
    [[nodiscard]] bool Write(const wchar_t* name, const std::wstring& value) const {
        return ::RegSetValueExW(
                   classKey.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    void Put(const wchar_t* name, const std::optional<std::wstring>& value) const {
        if (value) {
            (void)Write(name, *value);
        } else {
            ::RegDeleteValueW(classKey.Get(), name);
        }
    }

    files::UniqueRegistryKey classKey;
    std::optional<std::wstring> server;
    std::optional<std::wstring> threading;
    bool registered = false;
};

struct WinEvent {
    DWORD event = 0;
    HWND window = nullptr;  // not owned
    LONG object = 0;
    LONG child = 0;
    bool operator==(const WinEvent&) const = default;
};

std::vector<WinEvent> caughtEvents;

void CALLBACK
CatchEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    caughtEvents.push_back({event, window, object, child});
}

struct WinEventHookTraits {
    using Handle = HWINEVENTHOOK;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr; }
    static void Close(Handle h) { ::UnhookWinEvent(h); }
};

template <typename Interface>
struct InterfaceTraits {
    using Handle = Interface*;
    static Handle None() { return nullptr; }
    static bool IsNone(Handle h) { return h == nullptr; }
    static void Close(Handle h) { h->Release(); }
};

std::wstring Lower(std::wstring text) {
    ::CharLowerW(text.data());
    return text;
}

// The full path of the module `name` in process `processId`; empty when it is not loaded.
std::wstring LoadedModule(DWORD processId, const wchar_t* name) {
    const files::UniqueHandle snapshot(
        ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    for (BOOL more = snapshot && ::Module32FirstW(snapshot.Get(), &module); more;
         more = ::Module32NextW(snapshot.Get(), &module)) {
        if (::lstrcmpiW(module.szModule, name) == 0) {
            return module.szExePath;
        }
    }
    return {};
}

// The path of `name` in the system folder, in lower case.
std::wstring SystemFolderFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return Lower(std::wstring(folder, length) + L"\\" + name);
}

class ScreenReader : public MainWindowFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        const std::wstring server =
            recorder.CopyIn(WindowsPath(ZANDREL_PROPERTY_SERVICES_DLL), L"recorder.dll");
        ASSERT_FALSE(server.empty());
        registration.emplace(server);
        ASSERT_TRUE(registration->Registered());
        ASSERT_TRUE(steam.CreateFolder(L"logs"));
        ASSERT_TRUE(steam.CreateFolder(L"config"));
        ASSERT_TRUE(steamRegistry.Set(L"SteamPath", steam.Path()));
        caughtEvents.clear();
    }

    void TearDown() override {
        program.reset();
        registration.reset();
        ::CoUninitialize();
    }

    // Starts the program and waits until its window is shown and its status line has said
    // `text`.
    void StartShowing(std::wstring_view text) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(WaitUntil([&] { return WindowText(status) == text; }))
            << "the status line says " << Narrow(WindowText(status));
    }

    // What a screen reader does first with a window: it asks it for its accessible object.
    void AskForObject(HWND control) const {
        IAccessible* object = nullptr;
        ASSERT_TRUE(SUCCEEDED(
            ::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&object))));
        const files::UniqueResource<InterfaceTraits<IAccessible>> owned(object);
        EXPECT_TRUE(owned.Valid());
    }

    // Watches the program's events from `first` to `last` from now on.
    void WatchEvents(DWORD first, DWORD last) {
        hook.Reset(::SetWinEventHook(first, last, nullptr, CatchEvent, program->ProcessId(), 0,
                                     WINEVENT_OUTOFCONTEXT));
        ASSERT_TRUE(hook.Valid());
    }

    // Waits until the watched events hold `expected` (they come while this thread takes its
    // messages).
    testing::AssertionResult EventCaught(const WinEvent& expected) const {
        const bool caught = WaitUntil([&] {
            MSG message{};
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::DispatchMessageW(&message);
            }
            return std::find(caughtEvents.begin(), caughtEvents.end(), expected) !=
                   caughtEvents.end();
        });
        if (caught) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "no event " << std::hex << expected.event << " of window " << expected.window
               << ", object " << std::dec << expected.object << ", child " << expected.child
               << " among " << caughtEvents.size();
    }

    // The calls the program made of the property services so far, one line each.
    [[nodiscard]] std::vector<std::wstring> Calls() const {
        const std::optional<std::string> bytes = recorder.ReadFile(kRecordFile);
        std::vector<std::wstring> lines;
        if (!bytes) {
            return lines;
        }
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes->data()),
                                bytes->size() / sizeof(wchar_t));
        for (size_t start = 0, end = 0; (end = text.find(L"\r\n", start)) != std::wstring::npos;
             start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    // Waits until the calls include `line`.
    testing::AssertionResult CallMade(const std::wstring& line) const {
        if (WaitUntil([&] {
                const std::vector<std::wstring> calls = Calls();
                return std::find(calls.begin(), calls.end(), line) != calls.end();
            })) {
            return testing::AssertionSuccess();
        }
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << "no call \"" << Narrow(line) << "\"; the calls:";
        for (const std::wstring& call : Calls()) {
            failure << "\n  " << Narrow(call);
        }
        return failure;
    }

    static std::wstring Element(HWND window, int child) {
        return WindowWord(window) + L" -4 " + std::to_wstring(child);
    }

    ScratchFolder recorder;
    std::optional<ServicesRegistration> registration;
    test_support::SteamRegistryGuard steamRegistry;
    ScratchFolder steam;
    files::UniqueResource<WinEventHookTraits> hook;
};

// Until a client asks, the program has no accessibility library and has annotated nothing.
// The first request names the list and the parameters box (whose window before it is the
// button, which would give it the button's name), before the request is answered; the
// annotations come off as the window goes.
TEST_F(ScreenReader, NamesTheListAndTheBoxOnceAClientAsks) {
    ASSERT_NO_FATAL_FAILURE(StartShowing(kNoRecordText));
    EXPECT_EQ(LoadedModule(program->ProcessId(), L"oleacc.dll"), L"");
    EXPECT_TRUE(Calls().empty());

    ASSERT_NO_FATAL_FAILURE(AskForObject(list));
    EXPECT_TRUE(CallMade(L"SetHwndPropStr " + Element(list, 0) + L" Name 地区"));
    EXPECT_TRUE(CallMade(L"SetHwndPropStr " + Element(edit, 0) + L" Name 启动参数"));
    EXPECT_EQ(Lower(LoadedModule(program->ProcessId(), L"oleacc.dll")),
              SystemFolderFile(L"oleacc.dll"));

    PressKey(VK_ESCAPE);
    ASSERT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(CallMade(L"ClearHwndProps " + Element(list, 0) + L" Name"));
    EXPECT_TRUE(CallMade(L"ClearHwndProps " + Element(edit, 0) + L" Name"));
}

// The row of the region that config.vdf points at is described as such (the ✓ is only drawn);
// the description moves with the mark, its clients told, and goes with it.
TEST_F(ScreenReader, TheMarkedRowSaysSo) {
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", kHongKongConfig));
    ASSERT_NO_FATAL_FAILURE(StartShowing(kNoRecordText));
    ASSERT_EQ(RemoteListView(list).CellText(3), L"香港");
    ASSERT_EQ(RemoteListView(list).CellText(5), L"日本东京");
    ASSERT_NO_FATAL_FAILURE(AskForObject(list));
    EXPECT_TRUE(
        CallMade(L"SetHwndPropStr " + Element(list, 3) + L" Description " + kMarkDescription));

    ASSERT_NO_FATAL_FAILURE(
        WatchEvents(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE));
    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", kTokyoConfig));
    ASSERT_TRUE(Reactivate(window));
    EXPECT_TRUE(CallMade(L"ClearHwndProps " + Element(list, 3) + L" Description"));
    EXPECT_TRUE(
        CallMade(L"SetHwndPropStr " + Element(list, 5) + L" Description " + kMarkDescription));
    EXPECT_TRUE(EventCaught({EVENT_OBJECT_DESCRIPTIONCHANGE, list, OBJID_CLIENT, 3}));
    EXPECT_TRUE(EventCaught({EVENT_OBJECT_DESCRIPTIONCHANGE, list, OBJID_CLIENT, 5}));

    ASSERT_TRUE(steam.WriteFile(L"config\\config.vdf", kUnlistedConfig));
    ASSERT_TRUE(Reactivate(window));
    EXPECT_TRUE(CallMade(L"ClearHwndProps " + Element(list, 5) + L" Description"));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

// The status line is a polite live region, and each new text of it raises the event that
// screen readers read a live region out on.
TEST_F(ScreenReader, HearsTheStatusLineChange) {
    ASSERT_TRUE(steam.WriteFile(L"logs\\connection_log.txt", kHongKongLog));
    ASSERT_NO_FATAL_FAILURE(StartShowing(kHongKongText));
    ASSERT_NO_FATAL_FAILURE(AskForObject(status));
    EXPECT_TRUE(CallMade(L"SetHwndProp " + Element(status, 0) + L" LiveSetting VT_I4 1"));

    ASSERT_NO_FATAL_FAILURE(WatchEvents(kLiveRegionChanged, kLiveRegionChanged));
    ASSERT_TRUE(steam.WriteFile(L"logs\\connection_log.txt", ""));
    ASSERT_TRUE(Reactivate(window));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(status) == kNoRecordText; }));
    EXPECT_TRUE(EventCaught({kLiveRegionChanged, status, OBJID_CLIENT, CHILDID_SELF}));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace zandrel::e2e
