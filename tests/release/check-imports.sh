#!/usr/bin/env bash
# check-imports.sh EXE: fails unless the program imports only DLLs that are part of Windows,
# calls no narrow ("A") Windows function of its own, and has ASLR (DYNAMIC_BASE, with
# relocations) and DEP (NX_COMPAT) switched on.
set -euo pipefail
exe="$1"
headers=$(i686-w64-mingw32-objdump -p "$exe")

allowed='^(kernel32|user32|gdi32|comctl32|shell32|advapi32|msvcrt|ole32|uxtheme|msimg32)\.dll$'
status=0
while read -r dll; do
    if ! grep -qiE "$allowed" <<<"$dll"; then
        echo "not a Windows DLL: $dll"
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
