#!/usr/bin/env bash
# Creates the Wine prefix $WINEPREFIX once (reused afterwards): a 32-bit prefix with the
# CJK font standing in for the window's default face. With ZANDREL_DPI set, the prefix's
# screen has that many dots per inch (Wine reads HKCU\Control Panel\Desktop LogPixels);
# the DPI belongs to the whole prefix, so each DPI needs a prefix of its own. With
# ZANDREL_LOCALE set (see wine-env.sh) the prefix is made, and used, in that locale, whose ANSI
# code page Wine then gives: again a prefix of its own for each.
# With ZANDREL_SCHEME=dark the prefix's colour scheme is dark (window and button face black,
# their texts white, a cyan highlight with black text), the colours of Windows' "High Contrast
# Black" while the high-contrast flag stays off and Wine's visual style stays on: again a prefix
# of its own.
# With ZANDREL_OFFLINE set (the test prefixes), a program named zandrel.exe cannot load
# ws2_32 there: the journeys that start it with the built-in catalogue then never try Steam's
# real CMs (every region shows 不可达 at once); the response-time journeys, which measure
# stand-ins on loopback, run the program under another name.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
source "$(dirname "$0")/wine-env.sh" 2>/dev/null
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
offline() {
    if [ -n "${ZANDREL_OFFLINE:-}" ] && [ ! -f "$WINEPREFIX/.zandrel-offline" ]; then
        wine reg add 'HKCU\Software\Wine\AppDefaults\zandrel.exe\DllOverrides' /v ws2_32 /d "" \
            /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.zandrel-offline"
    fi
}
if [ -f "$WINEPREFIX/.zandrel-ready" ]; then
    offline
    exit 0
fi
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
for face in "微软雅黑" "Microsoft YaHei"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f \
        >/dev/null 2>&1
done
if [ -n "${ZANDREL_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ZANDREL_DPI" /f \
        >/dev/null 2>&1
fi
if [ "${ZANDREL_SCHEME:-}" = dark ]; then
    while read -r name colour; do
        wine reg add 'HKCU\Control Panel\Colors' /v "$name" /d "$colour" /f >/dev/null 2>&1
    done <<'COLOURS'
ActiveBorder 0 0 0
ActiveTitle 0 0 0
AppWorkSpace 0 0 0
Background 0 0 0
ButtonAlternateFace 0 0 0
ButtonDkShadow 255 255 255
ButtonFace 0 0 0
ButtonHilight 255 255 255
ButtonLight 255 255 255
ButtonShadow 255 255 255
ButtonText 255 255 255
GradientActiveTitle 0 0 0
GradientInactiveTitle 0 0 0
GrayText 63 242 63
Hilight 26 235 255
HilightText 0 0 0
HotTrackingColor 255 255 0
InactiveBorder 255 255 255
InactiveTitle 0 0 0
InactiveTitleText 255 255 255
InfoText 255 255 255
InfoWindow 0 0 0
Menu 0 0 0
MenuBar 0 0 0
MenuHilight 26 235 255
MenuText 255 255 255
Scrollbar 0 0 0
TitleText 255 255 255
Window 0 0 0
WindowFrame 255 255 255
WindowText 255 255 255
COLOURS
fi
wineserver -w
touch "$WINEPREFIX/.zandrel-ready"
offline
