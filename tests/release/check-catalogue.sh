#!/usr/bin/env bash
# check-catalogue.sh EXE GOLDEN: fails unless the program carries the catalogue text exactly as
# the golden file holds it: the bytes built in are the ones a launch writes into Steam's files.
set -euo pipefail
exe="$1"
golden="$2"
source "$(dirname "$0")/carries-bytes.sh"
if ! carries_bytes "$exe" "$golden"; then
    echo "the catalogue in $exe is not the bytes of $golden"
    exit 1
fi
echo "catalogue: the $(wc -c <"$golden") bytes of $golden are in $exe"
