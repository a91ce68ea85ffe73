#!/usr/bin/env bash
# Whole-process figures of zandrel.exe under Wine and Xvfb, beside two yardsticks built by the
# same toolchain: same_controls.exe, which creates the main window's native controls with the
# same font and manifest and nothing else, and bare_window.exe, which only opens one empty
# window. The three are started in turn, RUNS rounds, in the same Wine prefix and display; the
# script prints the medians of the time from process start until the window is visible and of
# the peak working set (one second after the window shows, and when it shows: what the program
# starts once its window is there counts only in the first), their ratios, the .exe sizes, and
# then the CPU time of one 500 ms wait of the launch. With LOG_MB above 0 the prefix's registry
# names a Steam folder whose logs\connection_log.txt is that many MB of Steam's runs, which the
# program's status line reads once its window shows; with VDF_MB above 0 that Steam folder's
# config\config.vdf is that many MB of a Steam-like configuration. With BEFORE set to another
# build of zandrel.exe, that build is started in the same turns (as "ZandrelBefore"), so a change
# is weighed against the build before it in one run. With MARKS=1 the program is the build that
# records its start-up's steps (zandrel_marked.exe; BEFORE then names such a build too), and the
# script prints, for each build, the median time of each step.
# A measurement, not a test: run it by hand
# (BEFORE=old/zandrel.exe bash bench/whole-process.sh [RUNS] [LOG_MB] [VDF_MB]).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-15}"
log_mb="${2:-0}"
vdf_mb="${3:-0}"
before="${BEFORE:-}"
marks="${MARKS:-}"
program=zandrel
yardstick=same_controls
if [ -n "$marks" ]; then
    program=zandrel_marked
    yardstick=same_controls_marked
fi
build=build/win32
cmake --preset win32 >/dev/null
cmake --build "$build" --target "$program" "$yardstick" bare_window startup_probe wait_cpu \
    >/dev/null

export WINEPREFIX="$PWD/$build/bench/wineprefix"
export ZANDREL_DISPLAY_FILE="$PWD/$build/bench/xvfb/display"
tools/xvfb.sh start "$build/bench/xvfb"
trap 'tools/xvfb.sh stop "$build/bench/xvfb"; wineserver -k 2>/dev/null || true' EXIT

zandrel=$(find "$build/src/app" -name "$program.exe" -print -quit)
controls=$(find "$build/bench/win32" -name "$yardstick.exe" -print -quit)
bare=$(find "$build/bench/win32" -name bare_window.exe -print -quit)
probe=$(find "$build/bench/win32" -name startup_probe.exe -print -quit)
# A scratch copy, so the program's settings file lands in a throw-away folder.
scratch=$(mktemp -d)
if [ -n "$marks" ]; then
    export ZANDREL_STARTUP_MARKS_FILE="Z:${scratch//\//\\}\\marks.txt"
fi
cp "$zandrel" "$scratch/zandrel.exe"
before_args=()
if [ -n "$before" ]; then
    mkdir -p "$scratch/before"
    cp "$before" "$scratch/before/zandrel.exe"
    before_args=("$scratch/before/zandrel.exe" "ZandrelV1.1|ZandrelBefore")
fi
# The program measures its regions' response times once its window shows: a server list beside
# it with the built-in catalogue's regions on loopback addresses (nothing listens there) keeps
# that work in the figures without a connection to Steam's real CMs.
perl -pe 's/(\d+\.\d+\.\d+\.\d+):/($loopback{$1} \/\/= "127.0.2." . (1 + keys %loopback)) . ":"/ge' \
    tests/core/data/catalogue/catalogue.ini >"$scratch/Steam_servers.ini"
if [ -n "$before" ]; then
    cp "$scratch/Steam_servers.ini" "$scratch/before/Steam_servers.ini"
fi
steam_key='HKCU\Software\Valve\Steam'
if [ "$vdf_mb" -gt 0 ]; then
    # A Steam-like configuration: the CM lines and the WebSocket host block, then blocks of
    # settings up to the size asked for.
    mkdir -p "$scratch/Steam/config"
    perl -e '
        print "\"InstallConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{\n" .
            "\t\t\t\"Steam\"\n\t\t\t{\n\t\t\t\t\"CM\"\t\t\"103.28.54.165:27017;103.28.54.181:27017\"\n" .
            "\t\t\t\t\"CMWebSocket\"\n\t\t\t\t{\n\t\t\t\t\t\"ext1-hkg1.steamserver.net:443\"\n" .
            "\t\t\t\t\t{\n\t\t\t\t\t\t\"LastLoadValueTime\"\t\t\"1766265000\"\n\t\t\t\t\t}\n\t\t\t\t}\n";
        my $app = "\t\t\t\t\"apps\"\n\t\t\t\t{\n\t\t\t\t\t\"%d\"\n\t\t\t\t\t{\n" .
            "\t\t\t\t\t\t\"LastPlayed\"\t\t\"1766265000\"\n\t\t\t\t\t\t\"CloudEnabled\"\t\t\"1\"\n" .
            "\t\t\t\t\t}\n\t\t\t\t}\n";
        my $size = 0;
        for (my $i = 1; $size < $ARGV[0] * 1048576; ++$i) {
            my $block = sprintf($app, $i);
            print $block;
            $size += length $block;
        }
        print "\t\t\t}\n\t\t}\n\t}\n}\n";' "$vdf_mb" >"$scratch/Steam/config/config.vdf"
    echo "config.vdf: $(stat -c %s "$scratch/Steam/config/config.vdf") bytes" >&2
fi
if [ "$log_mb" -gt 0 ]; then
    # Runs of Steam, each connecting and signing in, up to the size asked for.
    mkdir -p "$scratch/Steam/logs"
    perl -e '
        my $run = "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] Connect() starting connection " .
            "(eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)\r\n" .
            "[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() " .
            "(103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)\r\n" .
            "[2026-12-20 21:08:28] [Logged On, 4, 7] [U:1:1] RecvMsgClientLogOnResponse() : " .
            "processing complete\r\n" .
            "[2026-12-20 21:08:29] Client thinks it can connect via: UDP - yes, TCP - yes\r\n";
        my $block = $run x int(65536 / length $run);
        print $block for 1 .. $ARGV[0] * 16;' "$log_mb" >"$scratch/Steam/logs/connection_log.txt"
    echo "connection log: $(stat -c %s "$scratch/Steam/logs/connection_log.txt") bytes" >&2
fi
if [ "$log_mb" -gt 0 ] || [ "$vdf_mb" -gt 0 ]; then
    mkdir -p "$scratch/Steam"
    tools/wine-run.sh reg add "$steam_key" /v SteamPath /d "Z:${scratch//\//\\}\\Steam" /f \
        >/dev/null 2>&1
else
    tools/wine-run.sh reg delete "$steam_key" /v SteamPath /f >/dev/null 2>&1 || true
fi

# One warm-up round (the prefix's first start pays for setting it up), then the measured ones.
tools/wine-run.sh "$probe" 1 "$scratch/zandrel.exe" ZandrelV1.1 "${before_args[@]}" \
    "$controls" ZandrelSameControls "$bare" ZandrelBare >/dev/null
rm -f "$scratch/marks.txt"
results=$(tools/wine-run.sh "$probe" "$runs" "$scratch/zandrel.exe" ZandrelV1.1 "${before_args[@]}" \
    "$controls" ZandrelSameControls "$bare" ZandrelBare | tr -d '\r' | tee /dev/stderr)
if [ -n "$marks" ]; then
    # Each build's median of each step, in the order of the steps.
    printf '\n%-12s %12s %14s %14s\n' "step (ms)" zandrel before same_controls
    tr -d '\r' <"$scratch/marks.txt" | perl -ne '
        my ($marks, $path, @steps) = split " ";
        my $who = $path =~ /same_controls/ ? "controls" : $path =~ /\\before\\/ ? "before" : "zandrel";
        for (@steps) {
            my ($step, $micros) = split "=";
            my $ms = $micros / 1000;
            push @order, $step unless $seen{$step}++;
            push @{$ms{$who}{$step}}, $ms;
        }
        END {
            sub median { my @v = sort { $a <=> $b } @_; @v ? $v[$#v / 2] : 0 }
            for my $step (@order) {
                printf "%-12s %12.2f %14s %14s\n", $step, median(@{$ms{zandrel}{$step}}),
                    map { $ms{$_}{$step} ? sprintf("%.2f", median(@{$ms{$_}{$step}})) : "-" }
                        qw(before controls);
            }
        }'
fi
rm -rf "$scratch"
echo
tools/wine-run.sh "$(find "$build/bench/win32" -name wait_cpu.exe -print -quit)"

median() { awk -v caption="$1" -v field="$2" '$1 == "median" && $2 == caption ":" {print $field}' <<<"$results"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
row() {
    printf '%-28s %12s %14s %12s %10s %10s\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$3")" \
        "$(ratio "$2" "$4")"
}
printf '\n%-28s %12s %14s %12s %10s %10s\n' "" zandrel.exe same_controls bare_window \
    "÷controls" "÷bare"
row "window visible (median ms)" "$(median ZandrelV1.1 5)" "$(median ZandrelSameControls 5)" \
    "$(median ZandrelBare 5)"
row "peak working set (MB)" "$(median ZandrelV1.1 10)" "$(median ZandrelSameControls 10)" \
    "$(median ZandrelBare 10)"
row "peak working set, shown (MB)" "$(median ZandrelV1.1 12)" "$(median ZandrelSameControls 12)" \
    "$(median ZandrelBare 12)"
row ".exe size (bytes)" "$(stat -c %s "$zandrel")" "$(stat -c %s "$controls")" \
    "$(stat -c %s "$bare")"
if [ -n "$before" ]; then
    printf '\n%-28s %12s %14s %12s\n' "" ZandrelBefore "÷controls" "zandrel÷before"
    for caption_field in "window visible (median ms):5" "peak working set (MB):10" \
        "peak working set, shown (MB):12"; do
        caption="${caption_field%:*}"
        field="${caption_field##*:}"
        printf '%-28s %12s %14s %12s\n' "$caption" "$(median ZandrelBefore "$field")" \
            "$(ratio "$(median ZandrelBefore "$field")" "$(median ZandrelSameControls "$field")")" \
            "$(ratio "$(median ZandrelV1.1 "$field")" "$(median ZandrelBefore "$field")")"
    done
    echo ".exe size (bytes) before: $(stat -c %s "$before")"
fi
