#!/usr/bin/env bash
# check-reproducible.sh SOURCE_DIR EXE SCRATCH CONFIG: builds zandrel.exe a second time from the
# same sources, with the same build type, in another folder and fails unless both builds give the
# same bytes.
set -euo pipefail
src="$1" exe="$2" scratch="$3" config="$4"
rm -rf "$scratch"
cmake -S "$src" -B "$scratch" -G Ninja -DCMAKE_BUILD_TYPE="$config" \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$scratch" --target zandrel >/dev/null
second=$(find "$scratch" -name zandrel.exe -print -quit)
echo "first:  $(sha256sum "$exe")"
echo "second: $(sha256sum "$second")"
cmp "$exe" "$second"
rm -rf "$scratch"
