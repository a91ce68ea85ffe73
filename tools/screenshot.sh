#!/usr/bin/env bash
# screenshot.sh [DPI] [FILE] [SCENE]: takes one of the README's screenshots of the main window
# under Wine and Xvfb, in a prefix of that DPI: its 「延迟」 figures from stand-in CMs on loopback
# addresses (a Steam_servers.ini beside the program gives every region one of them), and its
# status line reading a sandbox Steam folder. Nothing leaves the machine. The scenes:
#   window (the default, into docs/window.png): a connection log that ends in a connection to
#     Hong Kong that signed in;
#   after-switch (into docs/status-after-switch.png): a launch for Hong Kong remembered in
#     Steam_parameter.ini, a config.vdf that points at Hong Kong (its row marked), and a log
#     that shows a connection to Hong Kong after the launch, dropped later.
#   bash tools/screenshot.sh 96 docs/window.png; bash tools/screenshot.sh 144 docs/window-144.png
#   bash tools/screenshot.sh 144 docs/status-after-switch-144.png after-switch
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dpi="${1:-96}"
scene="${3:-window}"
case "$scene" in
window) out="${2:-docs/window.png}" ;;
after-switch) out="${2:-docs/status-after-switch.png}" ;;
*)
    echo "screenshot.sh: unknown scene $scene (window, after-switch)" >&2
    exit 2
    ;;
esac
build=build/win32
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target zandrel cm_stand_ins >/dev/null
work="$root/build/screenshot"
rm -rf "$work/scratch"
mkdir -p "$work/scratch/Steam/logs" "$work/scratch/Steam/config"
export WINEPREFIX="$work/wineprefix-$dpi" ZANDREL_OFFLINE=1 ZANDREL_DPI="$dpi"
tools/wine-prefix.sh
source tools/wine-env.sh
tools/xvfb.sh start "$work/xvfb"
export DISPLAY=":$(cat "$work/xvfb/display")"
cleanup() {
    wineserver -k 2>/dev/null || true
    tools/xvfb.sh stop "$work/xvfb"
}
trap cleanup EXIT

# One stand-in for each region, answering after 20 to 140 ms.
stand_ins=()
for i in $(seq 1 18); do
    stand_ins+=("127.0.3.$i:answer:$((13 + i * 7))")
done
coproc CMS { wine "$(find "$build/tests/support" -name cm_stand_ins.exe -print -quit)" \
    "${stand_ins[@]}" 2>/dev/null; }
endpoints=()
for _ in $(seq 1 18); do
    read -r endpoint <&"${CMS[0]}"
    endpoints+=("${endpoint%$'\r'}")
done

# The built-in catalogue with each region's servers replaced by its stand-in.
iconv -f GBK -t UTF-8 tests/core/data/catalogue/catalogue.ini |
    perl -pe 'BEGIN { @e = split / /, shift } s/^([^=_\r\n]+)=[^\r\n]*/"$1=" . shift @e/e' \
        "${endpoints[*]}" >"$work/scratch/Steam_servers.ini"

if [ "$scene" = window ]; then
    printf '%s\r\n' \
        '[2026-12-20 21:08:18] GetCMListForConnect -- got 16 Netfilter CMs and 105 WebSocket CMs' \
        '[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] Connect() starting connection (eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)' \
        '[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() (103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)' \
        "[2026-12-20 21:08:28] [Logging On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : [U:1:1000001] 'OK'" \
        '[2026-12-20 21:08:28] [Logged On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : processing complete' \
        >"$work/scratch/Steam/logs/connection_log.txt"
else
    # The launch (香港 in code page 936), the configuration it wrote, and Steam's log since.
    printf '[Steam]\r\nparameter=-udp -nofriendsui\r\n\r\n[Launch]\r\nregion=\xcf\xe3\xb8\xdb\r\ntime=2026-12-21 09:30:00\r\n\r\n' \
        >"$work/scratch/Steam_parameter.ini"
    # Hong Kong's servers are the stand-in's here: its CM line holds that stand-in's address.
    printf '"InstallConfigStore"\r\n{\r\n\t\t\t\t"CM"\t\t"%s"\n\t\t\t\t\text1-hkg1.steamserver.net:443\n}\r\n' \
        "${endpoints[2]}" \
        >"$work/scratch/Steam/config/config.vdf"
    printf '%s\r\n' \
        '[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] Connect() starting connection (eNetQOSLevelHigh, ext1-tyo3.steamserver.net:443, WebSocket)' \
        '[2026-12-20 21:08:27] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() (45.121.184.20:443, WebSocket)' \
        '[2026-12-21 09:30:41] [Connecting, 0, 11] [U:1:0] Connect() starting connection (eNetQOSLevelHigh, ext1-hkg1.steamserver.net:443, WebSocket)' \
        '[2026-12-21 09:30:41] [Connecting, 0, 11] [U:1:0] ConnectionCompleted() (103.28.54.165:443, WebSocket) local address (192.168.1.20:59961)' \
        '[2026-12-21 09:30:42] [Logged On, 4, 7] [U:1:1000001] RecvMsgClientLogOnResponse() : processing complete' \
        "[2026-12-21 11:02:10] [Logged On, 4, 7] [U:1:1000001] ConnectionDisconnected('Disconnected By Remote Host') : 'Failure' (103.28.54.165:443, WebSocket)" \
        '[2026-12-21 11:02:21] [Logged Off, 0, 0] [U:1:1000001] StartAutoReconnect() will start in 11.0 seconds (attempt 1)' \
        >"$work/scratch/Steam/logs/connection_log.txt"
fi
wine reg add 'HKCU\Software\Valve\Steam' /v SteamPath /d "Z:${work//\//\\}\\scratch\\Steam" /f \
    >/dev/null 2>&1

# Under a name of its own: in this offline prefix only zandrel.exe is kept from the network.
cp "$(find "$build/src/app" -name zandrel.exe -print -quit)" "$work/scratch/zandrel-shot.exe"
(cd "$work/scratch" && wine zandrel-shot.exe 2>/dev/null) &
# The round takes at most two seconds once the window shows.
sleep 8
import -window root "$work/screen.png"
convert "$work/screen.png" -trim +repage "$out"
echo "screenshot: $out ($(identify -format '%wx%h' "$out"))"
exec {CMS[1]}>&-
