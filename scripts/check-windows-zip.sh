#!/usr/bin/env bash
# Packs a Windows build (build/windows, or the folder given) into its zip,
# checks the users' guide in it as Notepad reads it and every binary in it
# (its architecture, stripped, importing only DLLs that Windows itself has),
# unpacks it into a folder of its own and runs the
# command line from there under Wine: it must start with nothing but what the
# zip holds, and find its driver module beside it. The window, when built, is
# run by its own end-to-end test.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls -t "$build"/talvora-contado-*-win*.zip | head -n 1)
case "$zip" in
  # file(1) of Debian 13 says "Intel i386" where Debian 12's says "Intel 80386".
  *-win32.zip) format="PE32 executable"; machine="Intel (80386|i386)" ;;
  *) format="PE32+ executable"; machine="x86-64" ;;
esac
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
folder=$(find "$unpacked" -name contabilizar-contado.exe -printf '%h\n')
expected=(contabilizar-contado.exe dbexpint.dll LEEME.txt)
if [[ -f "$build/bin/radurizarudidodizav.exe" ]]; then
  expected+=(radurizarudidodizav.exe)
fi
for file in "${expected[@]}"; do
  [[ -f "$folder/$file" ]] || { echo "$zip: $file missing" >&2; exit 1; }
done
echo "$zip ($(du -k "$zip" | cut -f1) KB) holds: $(cd "$folder" && ls | tr '\n' ' ')"

# The guide as Notepad reads it: UTF-8 with a byte-order mark, every line
# ended by CR LF.
guide=$folder/LEEME.txt
[[ $(head -c 3 "$guide" | od -An -tx1 | tr -d ' ') == efbbbf ]] || { echo "LEEME.txt: no UTF-8 byte-order mark" >&2; exit 1; }
iconv -f UTF-8 -t UTF-8 "$guide" >/dev/null 2>&1 || { echo "LEEME.txt: not valid UTF-8" >&2; exit 1; }
lines=$(tr -cd '\n' <"$guide" | wc -c)
crlf=$(grep -c $'\r$' "$guide" || true)
bare_cr=$(tr -d '\n' <"$guide" | tr -cd '\r' | wc -c)
if [[ $lines -eq 0 || $crlf -ne $lines || $bare_cr -ne $lines || $(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ') != 0d0a ]]; then
  echo "LEEME.txt: $lines lines, $crlf end in CR LF, $bare_cr CRs (every line must end in CR LF)" >&2
  exit 1
fi
grep -q 'Guía para Windows' "$guide" || { echo "LEEME.txt: not the users' guide" >&2; exit 1; }
echo "LEEME.txt: UTF-8 with a byte-order mark, $lines lines ended by CR LF"

# DLLs of every Windows since 8.1: the system's own, nothing to ship.
system_dlls='^(advapi32|authz|comdlg32|d2d1|d3d9|d3d11|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|mpr|msvcrt|netapi32|ole32|oleaut32|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|winspool\.drv|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+)(\.dll)?$'
for binary in "$folder"/*.exe "$folder"/*.dll; do
  name=${binary##*/}
  description=$(file -b "$binary")
  if [[ ! "$description" =~ ^"$format".*($machine) ]]; then
    echo "$name: $description (expected $format, $machine)" >&2
    exit 1
  fi
  found=${BASH_REMATCH[1]}
  if objdump -h "$binary" | grep -q '\.debug_' || objdump -t "$binary" | grep -q '^\['; then
    echo "$name: not stripped" >&2
    exit 1
  fi
  imports=$(objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -fu)
  others=$(grep -viE "$system_dlls" <<<"$imports" || true)
  if [[ -n "$others" ]]; then
    echo "$name imports DLLs that Windows does not have: $others" >&2
    exit 1
  fi
  echo "$name: $format, $found, stripped, imports $(tr '\n' ' ' <<<"$imports")"
done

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
