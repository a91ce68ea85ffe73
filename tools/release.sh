#!/usr/bin/env bash
# Builds the release zandrel.exe from a fresh folder and puts it in out/, with its size and
# SHA-256, unless it is over the size limit. The same commit always gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
rm -rf build/release
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build build/release --target zandrel >/dev/null
# No release over the size limit; the check prints the size.
bash tests/release/check-size.sh build/release/src/app/zandrel.exe
mkdir -p out
cp build/release/src/app/zandrel.exe out/zandrel.exe
sha256sum out/zandrel.exe
