#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively under ASan+UBSan, then
# the Windows build (the same core tests, the Windows routines and the end-to-end journeys)
# under Wine and Xvfb. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

for preset in host win32; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset: test"
    ctest --preset "$preset"
done

# The release program's size: release_size holds it under its limit and prints it, and ctest
# shows only a failing test's output, so the line is asked for once more.
ctest --preset win32 -R '^release_size$' --verbose | sed -n 's/^[0-9]*: \(size: .*\)$/\1/p'
