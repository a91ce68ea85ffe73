#!/usr/bin/env bash
# Builds the Windows program (preset win32) and runs it under Wine in a demo prefix
# (build/demo/wineprefix). When the prefix knows no Steam installation, a sandbox stands in
# for one: build/demo/Steam with a small config/config.vdf and a config.vdf.async companion,
# and a stand-in steam.exe that records how it was started (in launch-record.txt beside it)
# and stays until it is ended (ZANDREL_STAND_IN_LIFETIME=0; in the tests it ends by itself).
# Without a DISPLAY the program runs on a private Xvfb server; a screenshot is taken then.
# The demo prefix keeps the program off the network (see below).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash tools/setup.sh

echo "== win32: configure and build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target zandrel steam_stand_in
exe=$(find build/win32/src/app -name zandrel.exe -print -quit)
stand_in=$(find build/win32/tests/support -name steam_stand_in.exe -print -quit)

demo="$root/build/demo"
mkdir -p "$demo"
export WINEPREFIX="$demo/wineprefix"
# The demo runs offline, as the test prefixes do: the program cannot load the network library
# there, so with the built-in list it never tries Steam's real servers (every region shows
# 不可达, and 更新服务器列表 cannot reach a directory).
export ZANDREL_OFFLINE=1
tools/wine-prefix.sh
source tools/wine-env.sh

headless=0
if [ -z "${DISPLAY:-}" ]; then
    tools/xvfb.sh start "$demo/xvfb"
    export DISPLAY=":$(cat "$demo/xvfb/display")"
    headless=1
    echo "run: no DISPLAY set; the program runs on a virtual display (Xvfb $DISPLAY)"
fi

steam_key='HKCU\Software\Valve\Steam'
if ! wine reg query "$steam_key" /v SteamPath >/dev/null 2>&1; then
    sandbox="$demo/Steam"
    echo "run: no Steam installed in the demo prefix; using the sandbox $sandbox"
    mkdir -p "$sandbox/config"
    cp "$stand_in" "$sandbox/steam.exe"
    printf '%s\r\n' \
        '"InstallConfigStore"' \
        '{' \
        '	"Software"' \
        '	{' \
        '		"Valve"' \
        '		{' \
        '			"Steam"' \
        '			{' \
        '				"AutoUpdateWindowEnabled"		"0"' \
        '				"CM"		"155.133.248.38:27017;155.133.248.38:27018;155.133.248.39:27017"' \
        '				"CMWebSocket"' \
        '				{' \
        '					"ext1-ams1.steamserver.net:443"' \
        '					{' \
        '						"LastLoadValue"		"27"' \
        '						"LastPingValue"		"18"' \
        '					}' \
        '					"ext3-ams1.steamserver.net:27024"' \
        '					{' \
        '						"LastLoadValue"		"35"' \
        '						"LastPingValue"		"19"' \
        '					}' \
        '				}' \
        '				"SurveyDate"		"2025-11-02"' \
        '			}' \
        '		}' \
        '	}' \
        '}' >"$sandbox/config/config.vdf"
    printf '%s\r\n' \
        '"InstallConfigStore"' \
        '{' \
        '	"CM"		"155.133.248.38:27017"' \
        '	"CMWebSocket"' \
        '	{' \
        '		"ext1-ams1.steamserver.net:443"' \
        '		{' \
        '			"LastPingValue"		"18"' \
        '		}' \
        '	}' \
        '}' >"$sandbox/config/config.vdf.async"
    sandbox_windows=$(winepath -w "$sandbox")
    wine reg add "$steam_key" /v SteamPath /d "$sandbox_windows" /f >/dev/null 2>&1
    wine reg add "$steam_key" /v SteamExe /d "$sandbox_windows\\steam.exe" /f >/dev/null 2>&1
fi

# The sandbox's stand-in steam.exe, once started, stays until it is ended.
export ZANDREL_STAND_IN_LIFETIME=0
echo "== running $exe"
if [ "$headless" -eq 0 ]; then
    exec tools/wine-run.sh "$exe"
fi
tools/wine-run.sh "$exe" &
program=$!
sleep 5
import -window root "$demo/screenshot.png"
echo "run: screenshot of the virtual display: $demo/screenshot.png"
if [ "${ZANDREL_KEEP_RUNNING:-0}" = 1 ]; then
    echo "run: the program keeps running on $DISPLAY (Ctrl+C ends it)"
    wait "$program" || true
else
    # Nobody can use a window on the virtual display: the demo ends after the screenshot
    # (ZANDREL_KEEP_RUNNING=1 keeps it running).
    wineserver -k 2>/dev/null || true
    wait "$program" 2>/dev/null || true
fi
tools/xvfb.sh stop "$demo/xvfb"
