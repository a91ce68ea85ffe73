#!/usr/bin/env bash
# The full kill campaign: launches of the real program ended at random moments of the rewrite
# (tests/e2e/kill_campaign_test.cpp). The test command runs a short one.
#   bash tools/kill-campaign.sh [kills (240)] [seed (from the clock)]
set -euo pipefail
cd "$(dirname "$0")/.."
export ZANDREL_KILLS="${1:-240}"
[ -n "${2:-}" ] && export ZANDREL_KILL_SEED="$2"
cmake --preset win32 >/dev/null
cmake --build --preset win32
ctest --preset win32 -R '^kill_campaign_tests$' --timeout 7200 -V | grep -E 'kill campaign|rewrite seen|moments|files checked|Failure|Passed|Failed|Expected|Which is|holds'
