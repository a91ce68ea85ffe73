# Sourced by the Wine helpers: the environment every Windows program of ours runs in.
# Chinese locale, so the ANSI code page is 936 as on the systems the program is made for;
# ZANDREL_LOCALE names another one (its own prefix), whose code page Wine then gives.
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export LANG="${ZANDREL_LOCALE:-zh_CN.UTF-8}" LC_ALL="${ZANDREL_LOCALE:-zh_CN.UTF-8}"
# No Mono or Gecko prompts, no desktop menu entries.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=d}"
if [ -z "${DISPLAY:-}" ] && [ -n "${ZANDREL_DISPLAY_FILE:-}" ] && [ -s "$ZANDREL_DISPLAY_FILE" ]; then
    export DISPLAY=":$(cat "$ZANDREL_DISPLAY_FILE")"
fi
