#pragma once

#include <string>
#include <string_view>

// What the launch procedure needs of the main window. The application implements it over
// its controls; tests implement it with a scripted fake.
namespace zandrel::steam {

// Icon codes of the message box, as the Windows message-box constants number them.
enum class MessageIcon { kNone = 0, kInformation = 64 };

// What a launch is doing, in the order it does it.
enum class LaunchStep {
    kClosingSteam,     // ending the running client and waiting for it to go
    kRewritingConfig,  // rewriting the configuration files
    kStartingSteam     // the last wait, then starting the client
};

class LaunchWindow {
  public:
    virtual ~LaunchWindow() = default;

    // The selected row of the region list, counted from 1; 0 when no row is selected.
    virtual int SelectedRegionRow() = 0;
    // The text of the first cell of `row` (from 1); empty for a row that does not exist.
    virtual std::string RegionRowText(int row) = 0;
    // The current text of the parameters box (code page 936).
    virtual std::string ParametersText() = 0;
    // A modal message box over the main window with one button "确认"; returns when it is
    // closed. An empty title shows the default title "提示：".
    virtual void ShowMessage(std::string_view title, std::string_view text, MessageIcon icon) = 0;
    // Dispatches the window messages already waiting; the quit message stays queued.
    virtual void PumpPendingEvents() = 0;
    // The launch has come to `step`; the window may show it until the launch ends.
    virtual void ShowLaunchStep(LaunchStep step) { (void)step; }
};

}  // namespace zandrel::steam
