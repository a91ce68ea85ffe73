#!/usr/bin/env bash
# Whole-process figures of zandrel.exe under Wine and Xvfb, each beside a bare Win32 program
# built by the same toolchain that only opens one empty window: the median time from process
# start until the main window is visible, the median peak working set, and the .exe sizes;
# then the CPU time of one 500 ms wait of the launch.
# A measurement, not a test: run it by hand (bash bench/whole-process.sh [RUNS]).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-15}"
build=build/win32
cmake --preset win32 >/dev/null
cmake --build "$build" --target zandrel bare_window startup_probe wait_cpu >/dev/null

export WINEPREFIX="$PWD/$build/bench/wineprefix"
export ZANDREL_DISPLAY_FILE="$PWD/$build/bench/xvfb/display"
tools/xvfb.sh start "$build/bench/xvfb"
trap 'tools/xvfb.sh stop "$build/bench/xvfb"; wineserver -k 2>/dev/null || true' EXIT

zandrel=$(find "$build/src/app" -name zandrel.exe -print -quit)
bare=$(find "$build/bench/win32" -name bare_window.exe -print -quit)
probe=$(find "$build/bench/win32" -name startup_probe.exe -print -quit)
# A scratch copy, so the program's settings file lands in a throw-away folder.
scratch=$(mktemp -d)
cp "$zandrel" "$scratch/zandrel.exe"

measure() {
    tools/wine-run.sh "$probe" "$1" "$2" "$runs" | tee /dev/stderr | awk '/^median/ {print $4, $9}'
}
read -r zandrelMs zandrelMb < <(measure "$scratch/zandrel.exe" "ZandrelV1.1")
read -r bareMs bareMb < <(measure "$bare" "ZandrelBare")
rm -rf "$scratch"
echo
tools/wine-run.sh "$(find "$build/bench/win32" -name wait_cpu.exe -print -quit)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print a / b}'; }
zandrelSize=$(stat -c %s "$zandrel")
bareSize=$(stat -c %s "$bare")
printf '\n%-28s %12s %12s %8s\n' "" zandrel.exe bare_window ratio
printf '%-28s %12s %12s %8.2f\n' "window visible (median ms)" "$zandrelMs" "$bareMs" \
    "$(ratio "$zandrelMs" "$bareMs")"
printf '%-28s %12s %12s %8.2f\n' "peak working set (MB)" "$zandrelMb" "$bareMb" \
    "$(ratio "$zandrelMb" "$bareMb")"
printf '%-28s %12s %12s %8.2f\n' ".exe size (bytes)" "$zandrelSize" "$bareSize" \
    "$(ratio "$zandrelSize" "$bareSize")"
