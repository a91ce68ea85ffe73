#!/usr/bin/env bash
# check-imports.sh EXE: fails unless every DLL the program imports is one that Windows always
# maps from its system folder (a KnownDLL of every Windows from 7 on, or ntdll), except the
# common controls, which the program's manifest redirects to version 6 in the side-by-side
# store; and unless the program has ASLR (DYNAMIC_BASE, with relocations) and DEP (NX_COMPAT).
# Any other DLL is looked for beside the program first, where a planted copy would run before
# the program's first instruction: such DLLs must be loaded on demand from the system folder.
set -euo pipefail
exe="$1"
headers=$(i686-w64-mingw32-objdump -p "$exe")

known='advapi32|clbcatq|comdlg32|gdi32|imagehlp|imm32|kernel32|msctf|msvcrt|normaliz|nsi|ntdll'
known+='|ole32|oleaut32|psapi|rpcrt4|sechost|setupapi|shell32|shlwapi|user32|wldap32|ws2_32'
allowed="^($known)\.dll\$"
# The redirection holds only while the manifest asks for Common-Controls 6.
if grep -aq 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$exe"; then
    allowed="^($known|comctl32)\.dll\$"
fi
status=0
while read -r dll; do
    if ! grep -qiE "$allowed" <<<"$dll"; then
        echo "imported, but not always taken from the system folder: $dll"
        status=1
    fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
echo "imports: $(awk '/DLL Name:/ {printf "%s ", $3}' <<<"$headers")"

# Paths and texts reach Windows through the wide functions, which mean the same on every system
# code page. The compiler's runtime (start-up code, winpthreads) calls these narrow ones with no
# text of the program; any other narrow import is a call of ours.
runtime_narrow='^(CreateEventA|CreateSemaphoreA|GetModuleHandleA|GetStartupInfoA|LoadLibraryA|OutputDebugStringA)$'
while read -r function; do
    if ! grep -qE "$runtime_narrow" <<<"$function"; then
        echo "narrow Windows function imported: $function"
        status=1
    fi
done < <(awk '/^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z0-9_]+A$/ {print $3}' <<<"$headers")

characteristics=$(awk '/^DllCharacteristics/ {print $2}' <<<"$headers")
for flag in "0040:DYNAMIC_BASE" "0100:NX_COMPAT"; do
    bit=${flag%%:*}
    if (((0x$characteristics & 0x$bit) == 0)); then
        echo "missing ${flag#*:} (DllCharacteristics $characteristics)"
        status=1
    fi
done
# ASLR needs the relocations that let the loader move the image.
if ! i686-w64-mingw32-objdump -h "$exe" | grep -q '\.reloc'; then
    echo "no .reloc section: the image cannot be relocated"
    status=1
fi
if i686-w64-mingw32-objdump -p "$exe" | grep -q 'Characteristics.*RELOCS_STRIPPED'; then
    echo "relocations stripped"
    status=1
fi
exit $status
