#include "driver/driver.h"

#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "support/code_page_text.h"
#include "support/file_bytes.h"
#include "support/remove_tree.h"
#include "ui/unique_ui_handle.h"

namespace zandrel::e2e {
namespace {

constexpr DWORD kPollMs = 50;

struct WindowSearch {
    DWORD processId = 0;
    std::wstring_view className;
    std::wstring_view caption;
    bool matchCaption = false;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM searchValue) {
    auto* search = reinterpret_cast<WindowSearch*>(searchValue);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !::IsWindowVisible(window)) {
        return TRUE;
    }
    if (!search->className.empty() && ClassName(window) != search->className) {
        return TRUE;
    }
    if (search->matchCaption && WindowText(window) != search->caption) {
        return TRUE;
    }
    search->found.push_back(window);
    return TRUE;
}

// Memory in another process, freed at the end of the scope.
class RemoteBuffer {
  public:
    RemoteBuffer(HWND window, size_t size) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        process.Reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                    FALSE, processId));
        if (process) {
            address = ::VirtualAllocEx(process.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE,
                                       PAGE_READWRITE);
        }
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    ~RemoteBuffer() {
        if (address != nullptr) {
            ::VirtualFreeEx(process.Get(), address, 0, MEM_RELEASE);
        }
    }

    [[nodiscard]] bool Valid() const { return address != nullptr; }
    [[nodiscard]] char* At(size_t offset) const { return static_cast<char*>(address) + offset; }
    bool Write(size_t offset, const void* bytes, size_t size) const {
        return ::WriteProcessMemory(process.Get(), At(offset), bytes, size, nullptr) != FALSE;
    }
    bool Read(size_t offset, void* bytes, size_t size) const {
        return ::ReadProcessMemory(process.Get(), At(offset), bytes, size, nullptr) != FALSE;
    }

  private:
    files::UniqueHandle process;
    void* address = nullptr;  // owned, in `process`
};

constexpr size_t kTextOffset = 512;
constexpr int kTextCapacity = 1024;

INPUT MouseInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

INPUT KeyInput(WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
}

// A move to `screenPoint` (and the button events of `flags` there) in absolute coordinates:
// the smallest normalised value that maps back onto the pixel.
INPUT AbsoluteMove(POINT screenPoint, DWORD flags = 0) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT move = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags);
    move.mi.dx = static_cast<LONG>((screenPoint.x * 65536LL + width - 1) / width);
    move.mi.dy = static_cast<LONG>((screenPoint.y * 65536LL + height - 1) / height);
    return move;
}

INPUT UnicodeInput(wchar_t c, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = c;
    input.ki.dwFlags = KEYEVENTF_UNICODE | flags;
    return input;
}

// The window whose thread takes `input`: the one under the pointer for a mouse event (or
// the one holding the mouse capture), the foreground window for a key.
HWND InputTarget(const INPUT& input) {
    HWND foreground = ::GetForegroundWindow();
    if (input.type != INPUT_MOUSE) {
        return foreground;
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (foreground != nullptr &&
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(foreground, nullptr), &info) &&
        info.hwndCapture != nullptr) {
        return info.hwndCapture;
    }
    POINT at{};
    ::GetCursorPos(&at);
    return ::WindowFromPoint(at);
}

// Waits until the thread of `target` has taken every input queued for it so far. A window is
// painted only when its thread's queue holds no sent, posted or input message (Windows and
// Wine's server hand out WM_PAINT after all of them), so once a part of it that was marked
// for painting is clean again, the input ahead of it has been taken and dispatched. A handler
// that pumps messages itself may still be running then (its pump paints too), so what it
// does is still waited for as a condition. Windows of this process are never waited for, as
// this thread would have to paint them; a thread that does not paint within the limit (busy
// in a long call, or gone) is not waited for any longer.
void WaitUntilTaken(HWND target) {
    constexpr DWORD kTakenLimitMs = 3000;
    HWND root = target != nullptr ? ::GetAncestor(target, GA_ROOT) : nullptr;
    DWORD processId = 0;
    if (root == nullptr || ::GetWindowThreadProcessId(root, &processId) == 0 ||
        processId == ::GetCurrentProcessId() || !::IsWindowVisible(root)) {
        return;
    }
    RECT client{};
    if (!::GetClientRect(root, &client) || ::IsRectEmpty(&client)) {
        return;
    }
    ::InvalidateRect(root, &client, FALSE);
    const ULONGLONG deadline = ::GetTickCount64() + kTakenLimitMs;
    while (::IsWindow(root) && ::GetUpdateRect(root, nullptr, FALSE) &&
           ::GetTickCount64() < deadline) {
        ::Sleep(1);
    }
}

void Send(INPUT input) {
    ::SendInput(1, &input, sizeof(INPUT));
    WaitUntilTaken(InputTarget(input));
}

}  // namespace

bool HasAnswered(HWND window) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kDefaultTimeoutMs, &result) !=
           0;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (::GetTickCount64() > deadline) {
            return false;
        }
        ::Sleep(kPollMs);
    }
}

std::string Narrow(std::wstring_view text) {
    return test_support::ToCodePage(CP_ACP, text);
}

std::wstring WindowsPath(std::string_view path) {
    std::wstring result;
    if (!path.empty() && path.front() == '/') {
        result = L"Z:";
    }
    for (char c : path) {
        result += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return result;
}

// ScratchFolder

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    if (!base.empty() && base.back() == L'\\') {
        base.pop_back();
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::wstring candidate = base + L"\\zandrel-e2e-" +
                                 std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(counter++);
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            path = std::move(candidate);
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    if (path.empty()) {
        return;
    }
    // A program of the test may still hold a file for a moment after it ended.
    WaitUntil([this] { return test_support::RemoveTree(path); }, 5000);
}

std::wstring ScratchFolder::File(std::wstring_view name) const {
    return path + L"\\" + std::wstring(name);
}

std::wstring ScratchFolder::CopyIn(const std::wstring& source, std::wstring_view name) const {
    const std::wstring target = File(name);
    return ::CopyFileW(source.c_str(), target.c_str(), FALSE) ? target : std::wstring();
}

bool ScratchFolder::WriteFile(std::wstring_view name, std::string_view bytes) const {
    return test_support::WriteBytes(File(name), bytes);
}

std::optional<std::string> ScratchFolder::ReadFile(std::wstring_view name) const {
    return ReadFileBytes(File(name));
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    return test_support::ReadBytes(path);
}

bool ScratchFolder::Exists(std::wstring_view name) const {
    return ::GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ScratchFolder::CreateFolder(std::wstring_view name) const {
    return ::CreateDirectoryW(File(name).c_str(), nullptr) != FALSE;
}

std::vector<std::wstring> ScratchFolder::Names(std::wstring_view subfolder) const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const std::wstring folder = subfolder.empty() ? path : File(subfolder);
    const files::UniqueFindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!search) {
        return names;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search.Get(), &entry));
    return names;
}

// RunningProgram

std::optional<RunningProgram> RunningProgram::Start(const std::wstring& exePath,
                                                    const std::wstring& workingFolder,
                                                    std::wstring_view arguments) {
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!arguments.empty()) {
        commandLine += L" ";
        commandLine += arguments;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                          &started)) {
        return std::nullopt;
    }
    const files::UniqueHandle thread(started.hThread);
    return RunningProgram(files::UniqueHandle(started.hProcess), started.dwProcessId);
}

RunningProgram& RunningProgram::operator=(RunningProgram&& other) noexcept {
    if (this != &other) {
        Close();
        process = std::move(other.process);
        processId = other.processId;
    }
    return *this;
}

RunningProgram::~RunningProgram() {
    Close();
}

void RunningProgram::Close() {
    if (IsRunning()) {
        Terminate();
        ::WaitForSingleObject(process.Get(), 5000);
    }
    process.Reset();
}

bool RunningProgram::IsRunning() const {
    return process && ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> RunningProgram::WaitForExit(DWORD timeoutMs) const {
    if (!process || ::WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.Get(), &code);
    return code;
}

void RunningProgram::Terminate() const {
    if (process) {
        ::TerminateProcess(process.Get(), 99);
    }
}

// Windows

HWND WaitForTopLevelWindow(DWORD processId, std::wstring_view caption, DWORD timeoutMs) {
    HWND result = nullptr;
    WaitUntil(
        [&] {
            WindowSearch search{processId, {}, caption, true, {}};
            ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
            result = search.found.empty() ? nullptr : search.found.front();
            return result != nullptr;
        },
        timeoutMs);
    return result;
}

std::vector<HWND> TopLevelWindows(DWORD processId, std::wstring_view className) {
    WindowSearch search{processId, className, {}, false, {}};
    ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindChild(HWND parent, std::wstring_view className, int index) {
    int seen = 0;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::lstrcmpiW(ClassName(child).c_str(), std::wstring(className).c_str()) == 0 &&
            seen++ == index) {
            return child;
        }
    }
    return nullptr;
}

RECT ClientRect(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    return rect;
}

RECT RectInParent(HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND FocusOfThreadOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

bool SendWithBlock(HWND window, UINT message, WPARAM wParam, void* block, size_t size) {
    RemoteBuffer remote(window, size);
    if (!remote.Valid()) {
        return false;
    }
    void* local = ::VirtualAlloc(remote.At(0), size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (local != remote.At(0)) {
        if (local != nullptr) {
            ::VirtualFree(local, 0, MEM_RELEASE);
        }
        return false;
    }
    std::memcpy(local, block, size);
    remote.Write(0, block, size);
    ::SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(local));
    // The window wrote into its own copy, or the system brought its writes back into ours.
    std::vector<char> theirs(size);
    remote.Read(0, theirs.data(), size);
    if (std::memcmp(theirs.data(), block, size) != 0) {
        std::memcpy(block, theirs.data(), size);
    } else {
        std::memcpy(block, local, size);
    }
    ::VirtualFree(local, 0, MEM_RELEASE);
    return true;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied);
    return text;
}

bool MainWindow::Find(DWORD processId, DWORD timeoutMs) {
    window = WaitForTopLevelWindow(processId, kMainWindowCaption, timeoutMs);
    if (window == nullptr) {
        return false;
    }
    const auto controlsFound = [&] {
        list = FindChild(window, WC_LISTVIEWW);
        button = FindChild(window, L"Button");
        edit = FindChild(window, L"Edit");
        status = FindChild(window, L"Static");
        return list != nullptr && button != nullptr && edit != nullptr && status != nullptr;
    };
    // The status line, empty in the first frame, is made once that frame is painted.
    return WaitUntil(controlsFound, timeoutMs);
}

POINT MainWindow::CloseButtonCentre() const {
    return POINT{ClientRect(window).right - 17, 14};
}

// RemoteListView

int RemoteListView::RowCount() const {
    return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

int RemoteListView::SelectedRow() const {
    const auto index = static_cast<int>(
        ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return index < 0 ? 0 : index + 1;
}

std::wstring RemoteListView::CellText(int row, int column) const {
    RemoteBuffer remote(list, kTextOffset + kTextCapacity * sizeof(wchar_t));
    if (!remote.Valid()) {
        return {};
    }
    LVITEMW item{};
    item.iSubItem = column - 1;
    item.pszText = reinterpret_cast<wchar_t*>(remote.At(kTextOffset));
    item.cchTextMax = kTextCapacity;
    remote.Write(0, &item, sizeof(item));
    const auto length =
        static_cast<int>(::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row - 1),
                                        reinterpret_cast<LPARAM>(remote.At(0))));
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        remote.Read(kTextOffset, text.data(), text.size() * sizeof(wchar_t));
    }
    return text;
}

std::vector<std::wstring> RemoteListView::Rows() const {
    std::vector<std::wstring> rows;
    const int count = RowCount();
    for (int row = 1; row <= count; ++row) {
        rows.push_back(CellText(row));
    }
    return rows;
}

int RemoteListView::ColumnCount() const {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header != nullptr ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::wstring RemoteListView::ColumnTitle(int column) const {
    RemoteBuffer remote(list, kTextOffset + kTextCapacity * sizeof(wchar_t));
    if (!remote.Valid()) {
        return {};
    }
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = reinterpret_cast<wchar_t*>(remote.At(kTextOffset));
    info.cchTextMax = kTextCapacity;
    remote.Write(0, &info, sizeof(info));
    const wchar_t none = L'\0';
    remote.Write(kTextOffset, &none, sizeof(none));
    if (!::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column - 1),
                        reinterpret_cast<LPARAM>(remote.At(0)))) {
        return {};
    }
    std::wstring text(kTextCapacity, L'\0');
    remote.Read(kTextOffset, text.data(), text.size() * sizeof(wchar_t));
    text.resize(text.find(L'\0'));
    return text;
}

int RemoteListView::ColumnFormat(int column) const {
    RemoteBuffer remote(list, sizeof(LVCOLUMNW));
    if (!remote.Valid()) {
        return -1;
    }
    LVCOLUMNW info{};
    info.mask = LVCF_FMT;
    remote.Write(0, &info, sizeof(info));
    if (!::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column - 1),
                        reinterpret_cast<LPARAM>(remote.At(0)))) {
        return -1;
    }
    remote.Read(0, &info, sizeof(info));
    return info.fmt;
}

int RemoteListView::HeaderFormat(int column) const {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    RemoteBuffer remote(list, sizeof(HDITEMW));
    if (header == nullptr || !remote.Valid()) {
        return -1;
    }
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    remote.Write(0, &item, sizeof(item));
    if (!::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column - 1),
                        reinterpret_cast<LPARAM>(remote.At(0)))) {
        return -1;
    }
    remote.Read(0, &item, sizeof(item));
    return item.fmt;
}

std::optional<POINT> RemoteListView::RowCentre(int row) const {
    const std::optional<RECT> bounds = RowRect(row);
    if (!bounds) {
        return std::nullopt;
    }
    return POINT{(bounds->left + bounds->right) / 2, (bounds->top + bounds->bottom) / 2};
}

std::optional<RECT> RemoteListView::RowRect(int row, int part) const {
    RemoteBuffer remote(list, sizeof(RECT));
    if (!remote.Valid()) {
        return std::nullopt;
    }
    RECT bounds{part, 0, 0, 0};
    remote.Write(0, &bounds, sizeof(bounds));
    if (!::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row - 1),
                        reinterpret_cast<LPARAM>(remote.At(0)))) {
        return std::nullopt;
    }
    remote.Read(0, &bounds, sizeof(bounds));
    return bounds;
}

// Message boxes and menus

HWND WaitForMessageBox(DWORD processId, DWORD timeoutMs) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            const std::vector<HWND> boxes = TopLevelWindows(processId, L"#32770");
            box = boxes.empty() ? nullptr : boxes.front();
            return box != nullptr;
        },
        timeoutMs);
    return box;
}

MessageBoxContents ReadMessageBox(HWND box) {
    MessageBoxContents contents;
    contents.title = WindowText(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) {
            continue;
        }
        const std::wstring className = ClassName(child);
        if (::lstrcmpiW(className.c_str(), L"Button") == 0) {
            contents.buttons.push_back(WindowText(child));
        } else if (::lstrcmpiW(className.c_str(), L"Static") == 0) {
            const LONG style = ::GetWindowLongW(child, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_ICON) {
                contents.hasIcon =
                    contents.hasIcon || ::SendMessageW(child, STM_GETICON, 0, 0) != 0;
            } else {
                const std::wstring text = WindowText(child);
                if (!text.empty()) {
                    contents.text = text;
                }
            }
        }
    }
    return contents;
}

std::vector<HWND> PopupMenus(DWORD processId) {
    return TopLevelWindows(processId, L"#32768");
}

HWND OpenMenuOnRow(DWORD processId, HWND list, int row) {
    const std::optional<POINT> centre = RemoteListView(list).RowCentre(row);
    if (!centre) {
        return nullptr;
    }
    Click(list, *centre, MouseButton::kRight);
    std::vector<HWND> menus;
    if (!WaitUntil([&] { return !(menus = PopupMenus(processId)).empty(); })) {
        return nullptr;
    }
    return menus.size() == 1 ? menus.front() : nullptr;
}

// Input

POINT ClientToScreenPoint(HWND window, POINT clientPoint) {
    ::ClientToScreen(window, &clientPoint);
    return clientPoint;
}

void MoveMouse(POINT screenPoint) {
    ::SetCursorPos(screenPoint.x, screenPoint.y);
    Send(AbsoluteMove(screenPoint));
    // Under Wine the pointer's position makes a trip through the X server: the next event
    // starts from the new one.
    WaitUntil(
        [screenPoint] {
            POINT at{};
            return ::GetCursorPos(&at) && at.x == screenPoint.x && at.y == screenPoint.y;
        },
        1000);
}

void Click(HWND window, POINT clientPoint, MouseButton button) {
    const POINT at = ClientToScreenPoint(window, clientPoint);
    MoveMouse(at);
    const bool left = button == MouseButton::kLeft;
    // Each button event carries its position, so that an earlier position coming back from
    // the X server cannot take the press elsewhere.
    Send(AbsoluteMove(at, left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN));
    Send(AbsoluteMove(at, left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP));
}

void DoubleClick(HWND window, POINT clientPoint) {
    MoveMouse(ClientToScreenPoint(window, clientPoint));
    InputBatch().Click(window, clientPoint).Click(window, clientPoint).Send();
    ::Sleep(30);  // let the input reach the target's queue before the next event
}

void TurnWheel(HWND window, POINT clientPoint, int notches) {
    MoveMouse(ClientToScreenPoint(window, clientPoint));
    INPUT wheel = MouseInput(MOUSEEVENTF_WHEEL);
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA * notches);
    Send(wheel);
}

void Drag(HWND window, POINT clientPoint, int dx, int dy) {
    const POINT start = ClientToScreenPoint(window, clientPoint);
    MoveMouse(start);
    Send(AbsoluteMove(start, MOUSEEVENTF_LEFTDOWN));
    constexpr int kSteps = 8;
    POINT at = start;
    for (int step = 1; step <= kSteps; ++step) {
        at = POINT{start.x + dx * step / kSteps, start.y + dy * step / kSteps};
        MoveMouse(at);
    }
    Send(AbsoluteMove(at, MOUSEEVENTF_LEFTUP));
}

void PressKey(WORD key, std::initializer_list<WORD> modifiers) {
    // One call for the whole chord: under Wine a focus change that arrives from the X server
    // between two calls resets the key state to the X keyboard's (no modifier held), so Alt
    // sent on its own a moment before F4 could be lost and F4 would arrive alone.
    HWND target = ::GetForegroundWindow();
    InputBatch().Key(key, modifiers).Send();
    WaitUntilTaken(target);
}

void TypeText(std::wstring_view text) {
    for (wchar_t c : text) {
        Send(UnicodeInput(c, 0));
        Send(UnicodeInput(c, KEYEVENTF_KEYUP));
    }
}

POINT ClientCentre(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    return POINT{rect.right / 2, rect.bottom / 2};
}

// InputBatch

InputBatch& InputBatch::Click(HWND window, POINT clientPoint, MouseButton button) {
    const bool left = button == MouseButton::kLeft;
    const POINT at = ClientToScreenPoint(window, clientPoint);
    // Each button event carries its own position: under Wine the pointer's earlier position
    // can still come back from the X server between the events of a batch, and a press
    // without a position would land there.
    inputs.push_back(AbsoluteMove(at));
    inputs.push_back(AbsoluteMove(at, left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN));
    inputs.push_back(AbsoluteMove(at, left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP));
    return *this;
}

InputBatch& InputBatch::Key(WORD key, std::initializer_list<WORD> modifiers) {
    for (WORD modifier : modifiers) {
        inputs.push_back(KeyInput(modifier, 0));
    }
    inputs.push_back(KeyInput(key, 0));
    inputs.push_back(KeyInput(key, KEYEVENTF_KEYUP));
    for (auto it = modifiers.end(); it != modifiers.begin();) {
        --it;
        inputs.push_back(KeyInput(*it, KEYEVENTF_KEYUP));
    }
    return *this;
}

InputBatch& InputBatch::Text(std::wstring_view text) {
    for (wchar_t c : text) {
        inputs.push_back(UnicodeInput(c, 0));
        inputs.push_back(UnicodeInput(c, KEYEVENTF_KEYUP));
    }
    return *this;
}

bool InputBatch::Send() {
    const UINT count = static_cast<UINT>(inputs.size());
    const UINT sent = ::SendInput(count, inputs.data(), sizeof(INPUT));
    inputs.clear();
    return sent == count;
}

POINT MenuItemCentre(HWND menu, int index, int count, int separatorAbove) {
    RECT client{};
    ::GetClientRect(menu, &client);
    // In half items: the separator takes one, each item two.
    const bool separator = separatorAbove >= 0;
    const int below = separator && index >= separatorAbove ? 1 : 0;
    return POINT{client.right / 2, static_cast<LONG>(client.bottom * (2 * index + 1 + below) /
                                                     (2 * count + (separator ? 1 : 0)))};
}

bool ChooseMenuItem(DWORD processId, HWND menu, int index, int count, int separatorAbove) {
    constexpr int kClicks = 3;
    // A click that was taken closes the menu at once (the command runs after that), so a
    // menu still open well after the click has not seen it.
    constexpr DWORD kTakenLimitMs = 5000;
    for (int click = 0; click < kClicks && ::IsWindowVisible(menu); ++click) {
        Click(menu, MenuItemCentre(menu, index, count, separatorAbove));
        if (WaitUntil([&] { return PopupMenus(processId).empty(); }, kTakenLimitMs)) {
            return true;
        }
    }
    return PopupMenus(processId).empty();
}

bool BringToFront(HWND window) {
    return WaitUntil(
        [window] {
            if (::GetForegroundWindow() == window) {
                return true;
            }
            ::SetForegroundWindow(window);
            return false;
        },
        kDefaultTimeoutMs);
}

// OtherProgramWindow

OtherProgramWindow::OtherProgramWindow() {
    other = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                              50, nullptr, nullptr, nullptr, nullptr);
}

OtherProgramWindow::~OtherProgramWindow() {
    if (other != nullptr) {
        ::DestroyWindow(other);
    }
}

bool OtherProgramWindow::TakeForegroundFrom(HWND window) const {
    // A sent message is answered only after the ones sent before it: once `window` answers,
    // its thread has seen its deactivation.
    return other != nullptr && BringToFront(other) && HasAnswered(window);
}

bool Reactivate(HWND window) {
    // After each change of the foreground the program's thread is let to handle it, so that a
    // busy program sees its deactivation before it is activated again.
    const bool otherInFront = OtherProgramWindow().TakeForegroundFrom(window);
    return BringToFront(window) && otherInFront && HasAnswered(window);
}

COLORREF ScreenPixel(HWND window, POINT clientPoint) {
    const POINT at = ClientToScreenPoint(window, clientPoint);
    const ui::WindowDc screen = ui::WindowDc::Client(nullptr);
    return ::GetPixel(screen.Get(), at.x, at.y);
}

Picture DrawPicture(int width, int height, const std::function<void(HDC)>& draw) {
    Picture picture;
    if (width <= 0 || height <= 0) {
        return picture;
    }
    const ui::WindowDc screen = ui::WindowDc::Client(nullptr);
    const ui::UniqueMemoryDc canvas(::CreateCompatibleDC(screen.Get()));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const ui::UniqueBitmap bitmap(
        ::CreateDIBSection(screen.Get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!canvas || !bitmap || bits == nullptr) {
        return picture;
    }
    {
        const ui::SelectedObject selected(canvas.Get(), bitmap.Get());
        draw(canvas.Get());
        ::GdiFlush();
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const auto* quads = static_cast<const RGBQUAD*>(bits);
    picture.width = width;
    picture.height = height;
    picture.pixels.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        picture.pixels.push_back(RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
    }
    return picture;
}

Picture CaptureScreen(HWND window, const RECT& clientRect) {
    const POINT at = ClientToScreenPoint(window, POINT{clientRect.left, clientRect.top});
    const int width = clientRect.right - clientRect.left;
    const int height = clientRect.bottom - clientRect.top;
    return DrawPicture(width, height, [&](HDC canvas) {
        const ui::WindowDc screen = ui::WindowDc::Client(nullptr);
        ::BitBlt(canvas, 0, 0, width, height, screen.Get(), at.x, at.y, SRCCOPY);
    });
}

}  // namespace zandrel::e2e
