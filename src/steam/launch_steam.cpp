#include "steam/launch_steam.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/launch_settings.h"
#include "data/server_catalogue.h"
#include "steam/event_wait.h"
#include "steam/folder_listing.h"
#include "steam/local_time.h"
#include "steam/process_start.h"
#include "steam/process_tools.h"
#include "steam/registry_text.h"
#include "steam/steam_config_file.h"
#include "text/wide_text.h"

namespace zandrel::steam {
namespace {

constexpr std::wstring_view kSteamProcess = L"steam.exe";
constexpr std::wstring_view kSteamExeValue = L"Software\\Valve\\Steam\\SteamExe";
constexpr std::wstring_view kCompanionMark = L"config.vdf.async";
constexpr int kWaitMilliseconds = 500;
// How long an ended Steam is given to go before the processes are looked at again: a client
// that takes a little longer than usual to exit is still ending, not "still running".
constexpr int kSteamEndMilliseconds = 5000;

// 请选择一个服务器 (no title: the window shows its default one)
constexpr std::string_view kNoRegionText =
    "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xBB\xB8\xF6\xB7\xFE\xCE\xF1\xC6\xF7";
// Steam仍在运行 / 请先退出Steam!
constexpr std::string_view kSteamRunningTitle = "Steam\xC8\xD4\xD4\xDA\xD4\xCB\xD0\xD0";
constexpr std::string_view kSteamRunningText = "\xC7\xEB\xCF\xC8\xCD\xCB\xB3\xF6Steam!";
// 404 / 无法找到Steam客户端路径!
constexpr std::string_view kNoSteamPathTitle = "404";
constexpr std::string_view kNoSteamPathText =
    "\xCE\xDE\xB7\xA8\xD5\xD2\xB5\xBDSteam\xBF\xCD\xBB\xA7\xB6\xCB\xC2\xB7\xBE\xB6!";
// 运行失败 / Steam主进程运行失败,请尝试手动运行!
constexpr std::string_view kStartFailedTitle = "\xD4\xCB\xD0\xD0\xCA\xA7\xB0\xDC";
constexpr std::string_view kStartFailedText =
    "Steam\xD6\xF7\xBD\xF8\xB3\xCC\xD4\xCB\xD0\xD0\xCA\xA7\xB0\xDC,"
    "\xC7\xEB\xB3\xA2\xCA\xD4\xCA\xD6\xB6\xAF\xD4\xCB\xD0\xD0!";

// True while a launch runs; the window's messages dispatched during its waits can deliver
// another click, which must not start a second launch inside the first.
bool launchUnderWay = false;

class LaunchGuard {
  public:
    LaunchGuard() : active(!launchUnderWay) { launchUnderWay = true; }
    LaunchGuard(const LaunchGuard&) = delete;
    LaunchGuard& operator=(const LaunchGuard&) = delete;
    ~LaunchGuard() {
        if (active) {
            launchUnderWay = false;
        }
    }
    // False for the inner call of a nested click.
    [[nodiscard]] bool Active() const { return active; }

  private:
    bool active;
};

// A path under the Steam folder with every "/" made a backslash. Both parts are UTF-16 as
// Windows gives them, so the join never meets a code page.
std::wstring SteamSubPath(std::wstring_view steamPath, std::wstring_view rest) {
    std::wstring joined(steamPath);
    joined.append(rest);
    std::replace(joined.begin(), joined.end(), L'/', L'\\');
    return joined;
}

}  // namespace

LaunchOutcome LaunchSteam(const LaunchChoice& choice,
                          LaunchWindow& window,
                          const IniDocument& catalogue,
                          IniDocument& settings,
                          files::PathView settingsPath) {
    LaunchGuard guard;
    if (!guard.Active()) {
        return LaunchOutcome::kAlreadyLaunching;
    }

    if (!choice.regionName) {
        window.ShowMessage("", kNoRegionText, MessageIcon::kNone);
        return LaunchOutcome::kNoRegion;
    }
    // The choice of the click, copied: what the window's handlers do while the launch waits
    // cannot reach it, so every file gets the same region and Steam the parameters saved.
    const std::string regionName = *choice.regionName;
    const std::string parameters = choice.parameters;
    // Settings that cannot be saved (an unwritable file, a document that refuses the value)
    // do not stop the launch.
    (void)data::SaveLaunchParameters(settings, settingsPath, parameters);

    // A list of processes that cannot be had counts as a Steam that may run: nothing is
    // rewritten under it.
    window.ShowLaunchStep(LaunchStep::kClosingSteam);
    {
        const files::UniqueHandle ending = TerminateProcessByName(kSteamProcess);
        WaitForObjectWithEvents(ending.Get(), kSteamEndMilliseconds, window);
    }
    if (FindProcessId(kSteamProcess) != kNoProcess) {
        window.ShowMessage(kSteamRunningTitle, kSteamRunningText, MessageIcon::kInformation);
        return LaunchOutcome::kSteamRunning;
    }

    const std::wstring steamPath = ReadRegistryText(kSteamPathValue);
    if (steamPath.empty()) {
        window.ShowMessage(kNoSteamPathTitle, kNoSteamPathText, MessageIcon::kInformation);
        return LaunchOutcome::kNoSteamPath;
    }
    window.ShowLaunchStep(LaunchStep::kRewritingConfig);
    // The region's values, looked up once for every file. A region that the catalogue does not
    // hold gives empty ones, which each file refuses with its box before it is touched.
    const std::string servers = data::RegionServers(catalogue, regionName);
    const std::string cmHost = data::RegionCmHost(catalogue, regionName);
    // The window answers between two files, however many and large they are: the messages
    // that came meanwhile are dispatched before each file.
    const auto rewrite = [&](std::wstring_view rest) {
        window.PumpPendingEvents();
        RewriteSteamConfig(SteamSubPath(steamPath, rest), servers, cmHost, window);
    };
    // Listed before anything is rewritten; a folder that cannot be listed gives no names.
    const std::vector<std::wstring> names =
        ListFolderFiles(SteamSubPath(steamPath, L"\\config\\"), L"", false);
    rewrite(L"\\config\\config.vdf");
    for (const std::wstring& name : names) {
        if (name.find(kCompanionMark) != std::wstring::npos) {
            rewrite(L"\\config\\" + name);
        }
    }
    window.ShowLaunchStep(LaunchStep::kStartingSteam);
    WaitWithEvents(kWaitMilliseconds, window);

    // The files hold `regionName`; Steam is about to start with `parameters`, the program's
    // text, so they are converted from code page 936 explicitly.
    const std::wstring steamExe = ReadRegistryText(kSteamExeValue);
    std::wstring commandLine = L"\"";
    commandLine.append(steamExe);
    commandLine.append(L"\" ");
    commandLine.append(text::Widen(parameters));
    // Remembered for the verdict of the next start; settings that cannot be saved stop nothing.
    (void)data::SaveRememberedLaunch(settings, settingsPath, {regionName, LocalTimeText()});
    // The working folder is the Steam folder exactly as the registry gives it.
    if (StartProcess(steamExe, steamPath, false, commandLine) == 0) {
        window.ShowMessage(kStartFailedTitle, kStartFailedText, MessageIcon::kInformation);
        return LaunchOutcome::kStartFailed;
    }
    return LaunchOutcome::kStarted;
}

}  // namespace zandrel::steam
