#!/usr/bin/env bash
# xvfb.sh start DIR | stop DIR: a private X server for the window tests. The display number
# goes to DIR/display, so tests find the server without a fixed number.
set -euo pipefail
dir="$2"
case "$1" in
start)
    mkdir -p "$dir"
    if [ -s "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then exit 0; fi
    rm -f "$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" \
        </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && exit 0
        sleep 0.1
    done
    echo "Xvfb did not start; see $dir/xvfb.log" >&2
    exit 1
    ;;
stop)
    [ -s "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/display"
    ;;
esac
