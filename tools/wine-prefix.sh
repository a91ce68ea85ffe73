#!/usr/bin/env bash
# Creates the Wine prefix $WINEPREFIX once (reused afterwards): a 32-bit prefix with the
# CJK font standing in for the window's default face.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
source "$(dirname "$0")/wine-env.sh" 2>/dev/null
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.zandrel-ready" ] && exit 0
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
for face in "微软雅黑" "Microsoft YaHei"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f \
        >/dev/null 2>&1
done
wineserver -w
touch "$WINEPREFIX/.zandrel-ready"
