#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need.
# A quick no-op when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libgtest-dev libgmock-dev googletest libbenchmark-dev
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
    wine wine32:i386
    xvfb xdotool x11-utils x11-apps imagemagick fonts-wqy-microhei
    clang-format hyperfine locales libxml2-utils nlohmann-json3-dev
)

# Wine takes the ANSI code page and the encoding of file names from the locale: zh_CN.UTF-8
# (code page 936) for the program's home systems, without which no file with a Chinese name can
# be made under Wine; zh_TW (950), en_US (1252) and hi_IN (a locale without an ANSI code page
# of its own, so UTF-8: 65001) for the journeys on other systems.
make_locale() {
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    local name
    for name in zh_CN zh_TW en_US hi_IN; do
        locale -a 2>/dev/null | grep -qix "$name.utf8" && continue
        "${sudo_cmd[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
    done
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && { make_locale; exit 0; }

echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
make_locale
