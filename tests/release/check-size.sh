#!/usr/bin/env bash
# check-size.sh EXE: prints the size of the shipped program and fails when it is over the limit
# that the project holds it to, 512 KiB. The line is printed on every run (tools/test.sh shows it
# after the Windows tests, tools/release.sh for each release), so a change that makes the
# program grow is seen when it comes, long before the limit.
set -euo pipefail
exe="$1"
limit=$((512 * 1024))
size=$(stat -c %s "$exe")
if ((size > limit)); then
    echo "size: $exe is $size bytes, $((size - limit)) over the limit of $limit"
    exit 1
fi
echo "size: $exe is $size bytes, $((limit - size)) under the limit of $limit"
