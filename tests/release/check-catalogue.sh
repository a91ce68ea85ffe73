#!/usr/bin/env bash
# check-catalogue.sh EXE GOLDEN: fails unless the program carries the catalogue text exactly as
# the golden file holds it: the bytes built in are the ones a launch writes into Steam's files.
set -euo pipefail
exe="$1"
golden="$2"
# The golden text has CR LF line ends; with every LF taken out of both files it is one line,
# which grep can look for as a fixed string of bytes.
if ! LC_ALL=C grep -qaF -f <(tr -d '\n' <"$golden") <(tr -d '\n' <"$exe"); then
    echo "the catalogue in $exe is not the bytes of $golden"
    exit 1
fi
echo "catalogue: the $(wc -c <"$golden") bytes of $golden are in $exe"
