#pragma once

// A driver for end-to-end tests of Windows programs: it starts a program from a private
// folder, finds its windows, reads its controls from outside the process, and drives it with
// real mouse and keyboard input (SendInput). Every wait is bounded by a timeout and reports
// failure by its result, so a test can ASSERT on it.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/unique_handle.h"

namespace zandrel::e2e {

// Generous upper bound for waits on Wine: a wait ends as soon as its condition holds.
inline constexpr DWORD kDefaultTimeoutMs = 20000;

// Polls `condition` until it holds (true) or `timeoutMs` has passed (false).
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDefaultTimeoutMs);

// True once the thread of `window` has answered a message sent to it now, within the default
// limit: it has handled everything sent to it before.
bool HasAnswered(HWND window);

// `text` in the system's ANSI code page, as the program's own text.
std::string Narrow(std::wstring_view text);

// A Windows path from a path the build system gives: a Linux path becomes a path on Wine's
// drive Z:, and "/" becomes "\".
std::wstring WindowsPath(std::string_view path);

// The bytes of the file at `path`; nullopt when it cannot be opened. Reads while others write.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

// A fresh, empty folder under the temporary folder, removed with everything in it (subfolders
// included) at the end. Names may hold a relative path below the folder, as config\x.vdf.
class ScratchFolder {
  public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    // The folder, without a backslash at the end.
    [[nodiscard]] const std::wstring& Path() const { return path; }
    // The path of `name` in the folder.
    [[nodiscard]] std::wstring File(std::wstring_view name) const;
    // Copies the file at `source` into the folder as `name`; returns the copy's path, or
    // empty when the copy failed.
    std::wstring CopyIn(const std::wstring& source, std::wstring_view name) const;
    bool WriteFile(std::wstring_view name, std::string_view bytes) const;
    [[nodiscard]] std::optional<std::string> ReadFile(std::wstring_view name) const;
    [[nodiscard]] bool Exists(std::wstring_view name) const;
    bool CreateFolder(std::wstring_view name) const;
    // The names of the files and folders in the folder, or in its subfolder `subfolder`, in
    // the order the file search gives them.
    [[nodiscard]] std::vector<std::wstring> Names(std::wstring_view subfolder = {}) const;

  private:
    std::wstring path;
};

// A program started by the test. The destructor terminates it when it still runs.
class RunningProgram {
  public:
    // Starts `exePath` with the working folder `workingFolder` and the arguments `arguments`
    // (put after the quoted program path). nullopt when it cannot be started.
    static std::optional<RunningProgram> Start(const std::wstring& exePath,
                                               const std::wstring& workingFolder,
                                               std::wstring_view arguments = {});

    RunningProgram(RunningProgram&& other) noexcept = default;
    RunningProgram& operator=(RunningProgram&& other) noexcept;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    [[nodiscard]] DWORD ProcessId() const { return processId; }
    // The process handle, with all rights. Not owned by the caller.
    [[nodiscard]] HANDLE Handle() const { return process.Get(); }
    [[nodiscard]] bool IsRunning() const;
    // The exit code once the process has ended within `timeoutMs`; nullopt while it runs.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = kDefaultTimeoutMs) const;
    void Terminate() const;

  private:
    RunningProgram(files::UniqueHandle started, DWORD startedId)
        : process(std::move(started)), processId(startedId) {}
    // Terminates the process when it still runs and closes its handle.
    void Close();

    files::UniqueHandle process;
    DWORD processId = 0;
};

// The visible top-level window of process `processId` whose caption is `caption`, once it
// exists; null after the timeout.
HWND WaitForTopLevelWindow(DWORD processId,
                           std::wstring_view caption,
                           DWORD timeoutMs = kDefaultTimeoutMs);
// The visible top-level windows of class `className` of process `processId`.
std::vector<HWND> TopLevelWindows(DWORD processId, std::wstring_view className);
// The `index`-th (from 0) direct child window of `parent` with class `className` (compared
// without letter case), or null.
HWND FindChild(HWND parent, std::wstring_view className, int index = 0);
// The rectangle of child window `child` in the client coordinates of its parent.
RECT RectInParent(HWND child);
// The client rectangle of `window` (its top-left corner at 0, 0).
RECT ClientRect(HWND window);
// The keyboard focus of the thread that owns `window` (null when it has none).
HWND FocusOfThreadOf(HWND window);
// Sends `message` to `window` (of another process) with lParam pointing at a copy of the
// `size` bytes at `block`, and copies what the window left there back into `block`. The copy
// lies at one address in both processes, so it reaches the window whether or not the system
// carries the message's block across. False when no such copy could be made.
bool SendWithBlock(HWND window, UINT message, WPARAM wParam, void* block, size_t size);
// The class name and the text (WM_GETTEXT, which works across processes) of a window.
std::wstring ClassName(HWND window);
std::wstring WindowText(HWND window);

inline constexpr wchar_t kMainWindowCaption[] = L"ZandrelV1.1";

// zandrel.exe's main window and its four controls: the region list, the launch button, the
// parameters box and the status line.
struct MainWindow {
    // Waits for the top-level window of process `processId` captioned kMainWindowCaption and
    // finds its controls; true when the window and all four were found.
    bool Find(DWORD processId, DWORD timeoutMs = kDefaultTimeoutMs);
    // The middle of the close button at the right end of the title bar, in the window's client
    // coordinates (at 96 DPI).
    [[nodiscard]] POINT CloseButtonCentre() const;

    HWND window = nullptr;  // not owned
    HWND list = nullptr;    // not owned
    HWND button = nullptr;  // not owned
    HWND edit = nullptr;    // not owned
    HWND status = nullptr;  // not owned: the status line (a static control)
};

// A list view of another process, read through memory allocated in that process.
class RemoteListView {
  public:
    explicit RemoteListView(HWND listView) : list(listView) {}

    [[nodiscard]] int RowCount() const;
    // The selected row counted from 1; 0 when none is selected.
    [[nodiscard]] int SelectedRow() const;
    // The text of cell (row from 1, column from 1).
    [[nodiscard]] std::wstring CellText(int row, int column = 1) const;
    [[nodiscard]] std::vector<std::wstring> Rows() const;
    [[nodiscard]] int ColumnCount() const;
    // The title of column `column` (from 1).
    [[nodiscard]] std::wstring ColumnTitle(int column) const;
    // The format (LVCFMT_*) of column `column` (from 1), and that of its header item (HDF_*);
    // -1 when it cannot be read.
    [[nodiscard]] int ColumnFormat(int column) const;
    [[nodiscard]] int HeaderFormat(int column) const;
    // The centre of row `row` (from 1) in the list's client coordinates.
    [[nodiscard]] std::optional<POINT> RowCentre(int row) const;
    // A part (LVIR_BOUNDS, LVIR_LABEL) of row `row` (from 1) in the list's client coordinates.
    [[nodiscard]] std::optional<RECT> RowRect(int row, int part = LVIR_BOUNDS) const;

  private:
    HWND list;  // not owned
};

// What a message box shows.
struct MessageBoxContents {
    std::wstring title;
    std::wstring text;
    std::vector<std::wstring> buttons;
    bool hasIcon = false;
};
// The first visible dialog box (class "#32770") of process `processId`; null after the
// timeout.
HWND WaitForMessageBox(DWORD processId, DWORD timeoutMs = kDefaultTimeoutMs);
MessageBoxContents ReadMessageBox(HWND box);

// The visible popup menus (class "#32768") of process `processId`.
std::vector<HWND> PopupMenus(DWORD processId);
// Right-clicks row `row` (from 1) of the list view `list` of process `processId` and returns
// the popup menu that opens: null when the row cannot be found or not exactly one menu opens.
HWND OpenMenuOnRow(DWORD processId, HWND list, int row);
// The centre of item `index` (from 0) of the open popup menu `menu` of `count` items of one
// height, in the menu's client coordinates (the menu's items are not readable from another
// process). `separatorAbove`: the item with a separator line above it, which takes half an
// item's height; -1: none.
POINT MenuItemCentre(HWND menu, int index, int count, int separatorAbove = -1);
// Clicks item `index` of the open popup menu `menu` (laid out as for MenuItemCentre) and
// returns whether every popup menu of process `processId` then closed. Under Wine a click on
// a menu that has only just opened is now and then not taken (the menu stays open with
// nothing chosen); a user then clicks again, and so does this, while that menu is still
// open.
bool ChooseMenuItem(DWORD processId, HWND menu, int index, int count, int separatorAbove = -1);
// The region list's menu: 重新测速, 更新服务器列表, 编辑服务器列表, a separator, 关于.
inline constexpr int kAboutMenuItems = 4;
inline constexpr int kAboutMenuSeparatorAbove = 3;

// Real input, through the system's input path. Points are in the client coordinates of
// `window`. Each event is handed over on its own, and the next one waits until the thread of
// the window that takes it (another process's) has taken it from its queue and dispatched
// it, within a limit of a few seconds.
enum class MouseButton { kLeft, kRight };
POINT ClientToScreenPoint(HWND window, POINT clientPoint);
void MoveMouse(POINT screenPoint);
void Click(HWND window, POINT clientPoint, MouseButton button = MouseButton::kLeft);
// Two left clicks at `clientPoint` in one batch: a double click.
void DoubleClick(HWND window, POINT clientPoint);
// Turns the mouse wheel at `clientPoint` by `notches` (positive: towards the user, which
// scrolls a list down).
void TurnWheel(HWND window, POINT clientPoint, int notches);
// Presses the left button at `clientPoint`, moves by (dx, dy) in steps and releases it.
void Drag(HWND window, POINT clientPoint, int dx, int dy);
// Presses and releases virtual key `key`, holding the keys of `modifiers` (VK_MENU,
// VK_CONTROL, VK_SHIFT) around it.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});
// Types `text` as Unicode characters.
void TypeText(std::wstring_view text);
// The centre of `window` in its own client coordinates.
POINT ClientCentre(HWND window);

// Input events gathered first and then handed to the system in one SendInput call, so that
// the target's queue holds all of them before it handles the first: what a handler does while
// it dispatches its pending messages then meets the later events deterministically.
class InputBatch {
  public:
    InputBatch& Click(HWND window, POINT clientPoint, MouseButton button = MouseButton::kLeft);
    InputBatch& Key(WORD key, std::initializer_list<WORD> modifiers = {});
    InputBatch& Text(std::wstring_view text);
    // Sends the events; true when the system took all of them.
    bool Send();

  private:
    std::vector<INPUT> inputs;
};

// Makes `window` the foreground window and waits until it is, within the default limit (a
// busy program under Wine can take seconds to hand over the foreground).
bool BringToFront(HWND window);
// A small window of the test's own in the top left corner of the screen, for as long as it
// lives: the other program that a user goes to and comes back from.
class OtherProgramWindow {
  public:
    OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    ~OtherProgramWindow();

    // Brings this window to the front and waits until the thread of `window` (another
    // process's) has handled losing the foreground. True when both happened.
    bool TakeForegroundFrom(HWND window) const;

  private:
    HWND other = nullptr;  // owned
};
// Lets a window of the test's own take the foreground for a moment, then brings `window` back,
// as a user switching back to a program does: `window` is activated anew. True when both
// came to the front.
bool Reactivate(HWND window);

// The colour of the screen at a client point of `window` (what the user sees).
COLORREF ScreenPixel(HWND window, POINT clientPoint);

// The colours of a picture, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    // The colour at (x, y) from the top-left corner.
    [[nodiscard]] COLORREF At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};
// What `draw` draws into a picture `width` by `height` (a device context of its own, of the
// screen's kind); empty when the picture cannot be made.
Picture DrawPicture(int width, int height, const std::function<void(HDC)>& draw);
// The screen over `clientRect` of `window`, read in one copy; empty when it cannot be read.
Picture CaptureScreen(HWND window, const RECT& clientRect);

}  // namespace zandrel::e2e
