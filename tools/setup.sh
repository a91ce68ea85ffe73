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

# Wine takes the ANSI code page 936 and the encoding of file names from the zh_CN.UTF-8 locale;
# without it, no file with a Chinese name can be made under Wine.
make_locale() {
    locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return 0
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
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
