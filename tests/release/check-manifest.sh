#!/usr/bin/env bash
# check-manifest.sh EXE MANIFEST: fails unless the program carries the manifest byte for byte
# and the manifest is well-formed XML that declares the DPI awareness in the namespaces where
# Windows looks for it (a malformed manifest keeps Windows from starting the program at all).
set -euo pipefail
exe="$1"
manifest="$2"
source "$(dirname "$0")/carries-bytes.sh"
if ! carries_bytes "$exe" "$manifest"; then
    echo "the manifest in $exe is not the bytes of $manifest"
    exit 1
fi
xmllint --noout "$manifest"
setting() {
    xmllint --xpath "string(//*[local-name()='$1' and namespace-uri()='$2'])" "$manifest"
}
aware=$(setting dpiAware http://schemas.microsoft.com/SMI/2005/WindowsSettings)
awareness=$(setting dpiAwareness http://schemas.microsoft.com/SMI/2016/WindowsSettings)
[ "$aware" = "true/pm" ] || { echo "dpiAware is '$aware', not true/pm"; exit 1; }
[ "$awareness" = "PerMonitorV2, PerMonitor" ] ||
    { echo "dpiAwareness is '$awareness', not 'PerMonitorV2, PerMonitor'"; exit 1; }
# Both sit in the asm.v3 application's windowsSettings.
parent=$(xmllint --xpath "count(//*[local-name()='application' and namespace-uri()='urn:schemas-microsoft-com:asm.v3']/*[local-name()='windowsSettings']/*)" "$manifest")
[ "$parent" = "2" ] || { echo "the DPI settings are not in the application's windowsSettings"; exit 1; }
echo "manifest: $manifest is in $exe; dpiAware $aware, dpiAwareness $awareness"
