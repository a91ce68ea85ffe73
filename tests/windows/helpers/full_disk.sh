#!/usr/bin/env bash
# Runs the full-disk test of the configuration rewrite: a tiny tmpfs holds a config folder
# with one config.vdf, the rest of it is filled up, and the test (which skips without this
# script) checks that the rewrite leaves the old file whole and no temporary file behind.
# Exit code 77 (skipped) when no tmpfs can be mounted here.
set -uo pipefail
tests_exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: mounting a tmpfs needs root"
    exit 77
fi
disk="$(mktemp -d /tmp/zandrel-full-disk.XXXXXX)"
if ! mount -t tmpfs -o size=256k,mode=0777 tmpfs "$disk"; then
    rmdir "$disk"
    echo "skipped: no tmpfs can be mounted here"
    exit 77
fi
trap 'umount "$disk"; rmdir "$disk"' EXIT

mkdir "$disk/config"
{
    printf '"InstallConfigStore"\n{\n'
    for i in $(seq 1 100); do printf '\t\t\t\t"CM"\t\t"10.0.0.%d:27017"\n' "$i"; done
    printf '}\n'
} >"$disk/config/config.vdf"
# Fill what is left, down to the last block.
dd if=/dev/zero of="$disk/fill" bs=4096 >/dev/null 2>&1
dd if=/dev/zero of="$disk/fill-tail" bs=1 >/dev/null 2>&1
echo "free after filling: $(df --output=avail -B1 "$disk" | tail -1) bytes"

ZANDREL_FULL_DISK_FOLDER="Z:$disk/config" "$here/../../../tools/wine-run.sh" "$tests_exe" \
    --gtest_filter='RewriteSteamConfigFile.FullDisk*'
