#!/usr/bin/env bash
# Packs the Windows build (build/windows) into its zip, unpacks it into a
# folder of its own and runs the program from there under Wine: it must start
# with nothing but what the zip holds, and find its driver module beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/windows
(cd "$build" && cpack -G ZIP)
zip=$(ls -t "$build"/talvora-contado-*-win64.zip | head -n 1)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
folder=$(find "$unpacked" -name contabilizar-contado.exe -printf '%h\n')
for file in contabilizar-contado.exe dbexpint.dll LEEME.md; do
  [[ -f "$folder/$file" ]] || { echo "$zip: $file missing" >&2; exit 1; }
done
echo "$zip holds: $(cd "$folder" && ls | tr '\n' ' ')"

help=$("$build/wine-run.sh" "$folder/contabilizar-contado.exe" --ayuda)
[[ "$help" == *"contabilizar-contado --usuario"* ]] || { echo "unpacked program: no help" >&2; exit 1; }

# Without the Firebird client the run stops at loading it, with exit code 2.
status=0
errors=$(TALVORA_CLAVE=x "$build/wine-run.sh" "$folder/contabilizar-contado.exe" \
           --servidor localhost:C:\\talvora.fdb --usuario SYSDBA --cia 01 2>&1 >/dev/null) || status=$?
errors=${errors%$'\r'}
if [[ $status -ne 2 || "$errors" != "Unable to Load GDS32.DLL" ]]; then
  echo "unpacked program: exit $status, '$errors' (expected 2, 'Unable to Load GDS32.DLL')" >&2
  exit 1
fi
echo "unpacked program: help shown; without GDS32.DLL: exit 2, $errors"
