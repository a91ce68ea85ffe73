#pragma once

#include <string>
#include <string_view>

// The status line below the launch button: where Steam last connected, or what the program
// is doing.
namespace zandrel::app {

// What the status line asks of the window it stands in; by default no launch runs and a refresh
// has no text of its own.
struct StatusLineSources {
    // True while a launch runs: its step stays.
    bool (*launching)() = [] { return false; };
    // The text while a refresh of the server list runs.
    std::string (*refreshProgress)() = [] { return std::string(); };
};

// Makes `sources` the ones that ShowStatus asks. Called once, while the window is built.
void BindStatusLine(const StatusLineSources& sources);

// Marks the region that Steam's config.vdf points at in the region list, then shows what the
// status line says when no launch step is shown: the refresh's progress (the bound
// refreshProgress) while a refresh of the server list runs, else the verdict on the launch
// remembered in the settings and where Steam last connected, read now from the connection logs
// of the Steam folder that the registry names, back as far as that launch when there is one to
// judge (two lines joined by CR LF where both are shown). Nothing while a launch runs (its step
// stays).
void ShowStatus();

// Marks the region that Steam's config.vdf points at among the rows the region list shows now,
// as ShowStatus does; no row when it names several sites or cannot be read.
void MarkConfiguredRegion();

// Shows `text` (code page 936), a step of the program, until the next ShowStatus.
void ShowStatusStep(std::string_view text);

// The tip of what ShowStatus showed last: its whole text and the last connections; empty
// while a step is shown.
std::string StatusTip();

// `tip` of the region list's row `row` (from 1), with "Steam 的配置文件指向此地区" after it for
// the row of the region that config.vdf points at.
std::string WithConfiguredRegionTip(int row, std::string tip);

// `tip` of the region list's figure of row `row` (from 1), with Steam's own figure for that
// region ("Steam 测得 <ms> ms · MM-DD hh:mm") after it when the log that ShowStatus read last
// holds one.
std::string WithSteamFigureTip(int row, std::string tip);

}  // namespace zandrel::app
