#pragma once

#include <string_view>

// What the launch procedure needs of the main window while it runs: its boxes, its messages
// and its status. What the user chose (the region, the parameters) is not read here: the launch
// is handed it once, at the click (steam/launch_steam.h). The application implements it over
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

    // A modal message box over the main window with one button "确认"; returns when it is
    // closed. An empty title shows the default title "提示：".
    virtual void ShowMessage(std::string_view title, std::string_view text, MessageIcon icon) = 0;
    // Dispatches the window messages already waiting; the quit message stays queued.
    virtual void PumpPendingEvents() = 0;
    // The launch has come to `step`; the window may show it until the launch ends.
    virtual void ShowLaunchStep(LaunchStep step) { (void)step; }
};

}  // namespace zandrel::steam
