# Sourced by the release checks. carries_bytes EXE FILE succeeds when the program holds the
# bytes of FILE in one run. With every LF taken out of both files, FILE is one line, which grep
# can look for as a fixed string of bytes.
carries_bytes() {
    LC_ALL=C grep -qaF -f <(tr -d '\n' <"$2") <(tr -d '\n' <"$1")
}
