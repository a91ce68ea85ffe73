// The About item of the real zandrel.exe: a right-click on the region list opens the menu,
// choosing its one item runs Windows Explorer from the Windows folder with the home-page
// address, and the program goes on as it was. A file named explorer.exe beside the program
// must never be the one that runs.
//
// How the run is watched: zandrel.exe is put in a job object, so every process it starts, and
// every process those start, can be listed by the test and is ended with the job. Explorer
// hands the address to the handler of https addresses, which for the test is a recording
// stand-in in a folder of its own (in place of Wine's winebrowser, which would look for a
// browser on the host): so no browser opens, and what the handler was given is read from its
// record.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "files/unique_handle.h"

namespace zandrel::e2e {
namespace {

using files::UniqueHandle;
using files::UniqueRegistryKey;

constexpr wchar_t kCaption[] = L"ZandrelV1.1";
constexpr wchar_t kRecordFile[] = L"launch-record.txt";
constexpr wchar_t kHandlerFolder[] = L"handler";
constexpr char kHomePage[] = ZANDREL_HOME_PAGE;
constexpr wchar_t kHttpsOpenKey[] = L"Software\\Classes\\https\\shell\\open";

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

// The address is ASCII.
std::wstring Widen(std::string_view ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring WindowsFolderFile(std::wstring_view name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    std::wstring path(folder, length);
    if (!path.empty() && path.back() != L'\\') {
        path += L'\\';
    }
    return path.append(name);
}

// What the test learns of a process as soon as it is made.
struct SeenProcess {
    DWORD id = 0;
    DWORD parentId = 0;
    std::wstring image;        // full path, empty when it could not be read
    std::wstring commandLine;  // empty when it could not be read
};

DWORD ParentProcessId(DWORD processId) {
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == processId) {
            return entry.th32ParentProcessID;
        }
    }
    return 0;
}

// The command line of another process, read from its process parameters; empty until the
// process has set them up.
std::wstring CommandLineOf(HANDLE process) {
    using QueryInformationProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const FARPROC found =
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
    if (found == nullptr) {
        return {};
    }
    const auto query =
        reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void (*)()>(found));
    PROCESS_BASIC_INFORMATION basic{};
    if (query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) < 0 ||
        basic.PebBaseAddress == nullptr) {
        return {};
    }
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (!::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof(peb), nullptr) ||
        peb.ProcessParameters == nullptr ||
        !::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof(parameters),
                             nullptr) ||
        parameters.CommandLine.Buffer == nullptr) {
        return {};
    }
    std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (!::ReadProcessMemory(process, parameters.CommandLine.Buffer, text.data(),
                             parameters.CommandLine.Length, nullptr)) {
        return {};
    }
    return text;
}

std::wstring ImageOf(HANDLE process) {
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!::QueryFullProcessImageNameW(process, 0, image, &length)) {
        return {};
    }
    return std::wstring(image, length);
}

// A job that holds the program under test and everything it starts, and ends all of them
// when it goes (after them, the scratch folder can be removed).
class ProcessJob {
  public:
    ProcessJob() : job(::CreateJobObjectW(nullptr, nullptr)) {
        if (!job) {
            return;
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ready = ::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                          sizeof(limits));
    }
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;
    ~ProcessJob() {
        if (job) {
            ::TerminateJobObject(job.Get(), 1);
            WaitUntil([&] {
                JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
                return !::QueryInformationJobObject(job.Get(), JobObjectBasicAccountingInformation,
                                                    &accounting, sizeof(accounting), nullptr) ||
                       accounting.ActiveProcesses == 0;
            });
        }
    }

    bool Add(DWORD processId) {
        UniqueHandle process(
            ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, processId));
        return ready && process && ::AssignProcessToJobObject(job.Get(), process.Get());
    }

    // The processes in the job that still run, other than `except`, read while they run.
    [[nodiscard]] std::vector<SeenProcess> Processes(DWORD except) const {
        std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                          256 * sizeof(ULONG_PTR));
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        std::vector<SeenProcess> found;
        if (!::QueryInformationJobObject(job.Get(), JobObjectBasicProcessIdList, list,
                                         static_cast<DWORD>(buffer.size()), nullptr)) {
            return found;
        }
        for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
            const auto processId = static_cast<DWORD>(list->ProcessIdList[i]);
            if (processId == except) {
                continue;
            }
            SeenProcess seen;
            seen.id = processId;
            seen.parentId = ParentProcessId(processId);
            UniqueHandle process(
                ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
            if (process) {
                seen.image = ImageOf(process.Get());
                seen.commandLine = CommandLineOf(process.Get());
            }
            found.push_back(std::move(seen));
        }
        return found;
    }

    [[nodiscard]] bool Ready() const { return ready; }

  private:
    UniqueHandle job;
    bool ready = false;
};

// The prefix's handler of https addresses, replaced for the test and put back afterwards.
// The replacement takes its address through DDE, as some browsers do: the shell then waits
// for the handler to become idle before it goes on, and the stand-in never does, so Explorer
// stays running, and readable, until the test ends it.
class HttpsHandlerGuard {
  public:
    explicit HttpsHandlerGuard(const std::wstring& command) {
        HKEY opened = nullptr;
        if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHttpsOpenKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &opened, nullptr) != ERROR_SUCCESS) {
            return;
        }
        openKey.Reset(opened);
        saved = ReadDefault(L"command");
        DWORD disposition = 0;
        HKEY dde = nullptr;
        if (::RegCreateKeyExW(openKey.Get(), L"ddeexec", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &dde, &disposition) != ERROR_SUCCESS) {
            return;
        }
        ::RegCloseKey(dde);
        createdDde = disposition == REG_CREATED_NEW_KEY;
        replaced = createdDde && SetDefault(L"command", command) && SetDefault(L"ddeexec", L"%1");
    }
    HttpsHandlerGuard(const HttpsHandlerGuard&) = delete;
    HttpsHandlerGuard& operator=(const HttpsHandlerGuard&) = delete;
    ~HttpsHandlerGuard() {
        if (!openKey) {
            return;
        }
        if (createdDde) {
            ::RegDeleteKeyW(openKey.Get(), L"ddeexec");
        }
        if (saved) {
            static_cast<void>(SetDefault(L"command", *saved));
        }
    }

    [[nodiscard]] bool Replaced() const { return replaced; }

  private:
    [[nodiscard]] std::optional<std::wstring> ReadDefault(const wchar_t* subkey) const {
        wchar_t value[1024] = {};
        DWORD size = sizeof(value) - sizeof(wchar_t);
        if (::RegGetValueW(openKey.Get(), subkey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(value);
    }
    [[nodiscard]] bool SetDefault(const wchar_t* subkey, const std::wstring& text) const {
        return ::RegSetKeyValueW(openKey.Get(), subkey, nullptr, REG_SZ, text.c_str(),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }

    UniqueRegistryKey openKey;
    std::optional<std::wstring> saved;
    bool createdDde = false;
    bool replaced = false;
};

class AboutMenuTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(job.Ready()) << "no job object that ends its processes";
        ASSERT_TRUE(folder.CreateFolder(kHandlerFolder));
        handler = folder.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE),
                                std::wstring(kHandlerFolder) + L"\\handler.exe");
        ASSERT_FALSE(handler.empty());
        handlerGuard.emplace(L"\"" + handler + L"\" \"%1\"");
        ASSERT_TRUE(handlerGuard->Replaced()) << "the https handler could not be replaced";
        // The file that must never run: a recorder named explorer.exe beside the program.
        ASSERT_FALSE(
            folder.CopyIn(WindowsPath(ZANDREL_STAND_IN_STEAM_EXE), L"explorer.exe").empty());
        exe = folder.CopyIn(WindowsPath(ZANDREL_EXE), L"zandrel.exe");
        ASSERT_FALSE(exe.empty());
        program = RunningProgram::Start(exe, folder.Path());
        ASSERT_TRUE(program.has_value());
        ASSERT_TRUE(job.Add(program->ProcessId()));
        window = WaitForTopLevelWindow(program->ProcessId(), kCaption);
        ASSERT_NE(window, nullptr) << "no window captioned ZandrelV1.1";
        list = FindChild(window, WC_LISTVIEWW);
        edit = FindChild(window, L"Edit");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(edit, nullptr);
    }

    // Selects row `row` and types " -extra" at the end of the parameters box: state that
    // choosing the item must leave as it is.
    void MakeState(int row) {
        ASSERT_TRUE(BringToFront(window));
        const std::optional<POINT> centre = RemoteListView(list).RowCentre(row);
        ASSERT_TRUE(centre.has_value());
        Click(list, *centre);
        ASSERT_TRUE(WaitUntil([&] { return RemoteListView(list).SelectedRow() == row; }));
        Click(window, POINT{200, 265});
        PressKey(VK_END);
        TypeText(L" -extra");
        ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == L"-udp -nofriendsui -extra"; }))
            << "the box shows: " << testing::PrintToString(WindowText(edit));
    }

    // Right-clicks row `row` and returns the menu that opens.
    HWND OpenMenuOnRow(int row) {
        const std::optional<POINT> centre = RemoteListView(list).RowCentre(row);
        if (!centre) {
            return nullptr;
        }
        Click(list, *centre, MouseButton::kRight);
        std::vector<HWND> menus;
        if (!WaitUntil([&] { return !(menus = PopupMenus(program->ProcessId())).empty(); })) {
            return nullptr;
        }
        return menus.size() == 1 ? menus.front() : nullptr;
    }

    ScratchFolder folder;
    // After the folder, so that the processes it ends are gone before the folder is removed.
    ProcessJob job;
    std::wstring handler;
    std::optional<HttpsHandlerGuard> handlerGuard;
    std::wstring exe;
    std::optional<RunningProgram> program;
    HWND window = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
};

TEST_F(AboutMenuTest, ChoosingAboutRunsTheWindowsExplorerWithTheHomePageAndKeepsTheState) {
    constexpr int kRow = 5;
    MakeState(kRow);
    // A right-click on the selected row leaves the selection where it is.
    HWND menu = OpenMenuOnRow(kRow);
    ASSERT_NE(menu, nullptr) << "no single popup menu after the right-click";
    Click(menu, ClientCentre(menu));
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus(program->ProcessId()).empty(); }))
        << "the menu stayed open";

    // The program starts Explorer from the Windows folder, given the address; Explorer then
    // starts the https handler with it, and waits for the handler (see HttpsHandlerGuard).
    std::optional<std::string> record;
    ASSERT_TRUE(WaitUntil([&] {
        return (record = folder.ReadFile(std::wstring(kHandlerFolder) + L"\\" + kRecordFile))
                   .has_value() &&
               record->find("\r\nworking folder:") != std::string::npos;
    })) << "the https handler recorded nothing";
    EXPECT_NE(record->find(std::string("\"") + kHomePage + "\""), std::string::npos) << *record;

    const std::vector<SeenProcess> started = job.Processes(program->ProcessId());
    std::string seen;
    for (const SeenProcess& process : started) {
        seen += testing::PrintToString(process.commandLine) + " from " +
                std::to_string(process.parentId) + "\n";
    }
    const auto childOf = [&](DWORD parent) {
        return std::find_if(started.begin(), started.end(),
                            [&](const SeenProcess& p) { return p.parentId == parent; });
    };
    const auto explorer = childOf(program->ProcessId());
    ASSERT_NE(explorer, started.end()) << "no process of the program's among:\n" << seen;
    // Wine runs C:\\windows\\explorer.exe from the image in system32; Windows from the
    // Windows folder itself. The command line names the program as it was asked for.
    const std::wstring windowsFolder = Lower(WindowsFolderFile(L""));
    EXPECT_EQ(Lower(explorer->image).rfind(windowsFolder, 0), 0u)
        << testing::PrintToString(explorer->image);
    EXPECT_TRUE(Lower(explorer->image).ends_with(L"\\explorer.exe"))
        << testing::PrintToString(explorer->image);
    const std::wstring asked = L"\"" + WindowsFolderFile(L"explorer.exe") + L"\"";
    EXPECT_EQ(Lower(explorer->commandLine).rfind(Lower(asked), 0), 0u)
        << testing::PrintToString(explorer->commandLine);
    EXPECT_TRUE(explorer->commandLine.ends_with(L" " + Widen(kHomePage)))
        << testing::PrintToString(explorer->commandLine);
    const auto opened = childOf(explorer->id);
    ASSERT_NE(opened, started.end()) << "Explorer started no process; seen:\n" << seen;
    EXPECT_EQ(Lower(opened->image), Lower(handler));

    // The explorer.exe beside the program never ran.
    EXPECT_FALSE(folder.Exists(kRecordFile)) << *folder.ReadFile(kRecordFile);

    // The program goes on with the same selection and parameters, and shows nothing new.
    EXPECT_TRUE(program->IsRunning());
    EXPECT_EQ(RemoteListView(list).SelectedRow(), kRow);
    EXPECT_EQ(WindowText(edit), L"-udp -nofriendsui -extra");
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(WaitForMessageBox(program->ProcessId(), 0), nullptr);
    // Still answering input: the menu opens again.
    EXPECT_NE(OpenMenuOnRow(kRow), nullptr);
    PressKey(VK_ESCAPE);
}

}  // namespace
}  // namespace zandrel::e2e
