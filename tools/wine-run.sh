#!/usr/bin/env bash
# Runs a Windows program under Wine in $WINEPREFIX (made on first use) and returns its exit code.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
"$here/wine-prefix.sh" || exit 1
source "$here/wine-env.sh" 2>/dev/null
exec wine "$@"
