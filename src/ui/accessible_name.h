#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// What screen readers are told beyond what Windows' own controls say of themselves: the name of
// a control that has no label beside it, the description of a list row, and that a text is a
// live region whose changes are read out. Windows keeps these as dynamic annotations of the
// controls' accessible objects (the accessible property services of oleacc.dll). They are made
// once an accessibility client first asks one of the kit's windows for its object
// (WM_GETOBJECT), before that message is answered: until then they are only kept here, so a
// start without a screen reader loads no accessibility library. After that each change goes to
// Windows at once, with the event that tells the clients of it.
namespace zandrel::ui {

enum class AccessibleText { kName, kDescription };

// Gives the accessible object of `window` (child 0, CHILDID_SELF) or its item `child` (a list
// view's row: its index + 1) the name or description `text`; an empty text takes it off, so
// that what the control says itself holds again.
void SetAccessibleText(HWND window, LONG child, AccessibleText property, std::wstring_view text);
// Makes `window` a polite live region: a screen reader reads its text out, without
// interrupting, when it is told of a change by ReportLiveRegionChange.
void MakePoliteLiveRegion(HWND window);
// Tells accessibility clients that the live region `window` says something new
// (EVENT_OBJECT_LIVEREGIONCHANGED of its client object), whether or not one has asked yet.
void ReportLiveRegionChange(HWND window);
// Takes every annotation of `window` off; called as the window goes.
void ForgetAccessibleTexts(HWND window);
// Called for every WM_GETOBJECT of a kit window before it is answered: the first makes the
// annotations kept so far. Nothing is reported: without the property services the controls
// answer as they would without annotations.
void OnAccessibleObjectRequested();

// The description of the one row of a list view that has one (its marked row): it stays with
// the row number given, and is on the list only while that row exists.
class RowDescription {
  public:
    // The description's text (code page 936); empty: none.
    void SetText(HWND list, std::string_view text);
    // Puts the description on row `row` (from 1) of `list` while 1 <= row <= rowCount, and
    // takes it off the row it was on.
    void Follow(HWND list, int row, int rowCount);

  private:
    std::wstring text;
    int describedRow = 0;  // from 1; 0: none
};

}  // namespace zandrel::ui
