#!/usr/bin/env bash
# The Windows Installer package of the 32-bit build (build/windows, or the
# folder given): built, its tables read with msiinfo, then under Wine, in the
# build's prefix: a silent install puts the files and the Start-menu
# shortcut in place and the programs run from there; a newer package
# replaces it in place and an older one is then refused; a silent uninstall
# leaves the prefix's drive as it found it. Every step has a ceiling.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
cmake --build "$build" --target msi >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
msi=$build/talvora-contado-$version-win32.msi
stage=$build/msi # the files as the package holds them
upgrade_code='{6F1C7C3E-5A52-4A8E-9D3B-2F0F4A1B7C11}'
shortcut_name='Contabilización ventas contado por NIT.lnk'

fail() {
  echo "msi: $*" >&2
  exit 1
}

# --- The tables ---
rows() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
value() { rows "$1" Property | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
tables=$(msiinfo tables "$msi")
for table in Property File Component Directory Feature Shortcut Upgrade RemoveFile Media; do
  grep -qx "$table" <<<"$tables" || fail "no $table table"
done
[[ $(value "$msi" ProductVersion) == "$version" ]] || fail "ProductVersion $(value "$msi" ProductVersion), not $version"
[[ $(value "$msi" UpgradeCode) == "$upgrade_code" ]] || fail "UpgradeCode $(value "$msi" UpgradeCode)"
[[ $(value "$msi" ALLUSERS) == 1 ]] || fail "not a per-machine package (ALLUSERS)"
msiinfo suminfo "$msi" | grep -qx 'Template: Intel;[0-9]*' || fail "not a 32-bit package"
rows "$msi" Directory | grep -qx $'KvtFolder\tProgramFilesFolder\tKVT' || fail "no KVT folder in Program Files"
rows "$msi" Directory | grep -qx $'INSTALLFOLDER\tKvtFolder\tContabilizar contado' || fail "no program folder"
expected=$(cd "$stage" && ls -1 ./*.exe ./*.dll LEEME.txt | sed 's|^\./||' | sort)
files=$(rows "$msi" File | cut -f3 | sort)
[[ "$files" == "$expected" ]] || fail "the File table holds $(tr '\n' ' ' <<<"$files")"
window=no
[[ -f "$stage/radurizarudidodizav.exe" ]] && window=yes
if [[ $window == yes ]]; then
  rows "$msi" Shortcut | grep -q $'^WindowShortcut\tProgramMenuFolder\t'"${shortcut_name%.lnk}"$'\tWindow\t\\[#Window\\]' ||
    fail "no Start-menu shortcut to the window"
fi
rows "$msi" Upgrade | grep -q 'OLDERVERSIONFOUND$' || fail "no upgrade of older versions"
echo "msi: $msi ($(du -k "$msi" | cut -f1) KB): version $version, per machine, 32-bit," \
     "upgrade code $upgrade_code, files: $(tr '\n' ' ' <<<"$files")"

# --- Under Wine ---
wine_run=$build/wine-run.sh
drive=$build/wineprefix/drive_c
folder="$drive/Program Files/KVT/Contabilizar contado"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
windows_path() {
  local path
  path=$(realpath "$1")
  echo "Z:${path//\//\\}"
}
msiexec() { timeout 180 "$wine_run" msiexec "$@" /qn; }
# The prefix's drive but Windows' own folder (logs, the installer's cache).
listing() { (cd "$drive" && find . -path ./windows -prune -o -print | sort); }
registered() { "$wine_run" reg query "$uninstall_key\\$1" >/dev/null 2>&1; }

# A newer package of the same files, to be installed over this one.
IFS=. read -r major minor patch <<<"$version"
newer_version=$major.$minor.$((patch + 1))
scratch=$(mktemp -d)
installed=
cleanup() {
  [[ -n "$installed" ]] && msiexec /x "$(windows_path "$installed")" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
newer=$scratch/talvora-contado-$newer_version-win32.msi
(cd "$stage" && wixl -a x86 -D Version="$newer_version" -D UpgradeMaximum="$major.$minor.$((patch + 2))" \
  -D Window=$window -o "$newer" talvora-contado.wxs 2>/dev/null)

[[ -e "$folder" ]] && fail "$folder is there before the install"
before=$(listing)
msiexec /i "$(windows_path "$msi")" || fail "msiexec /i failed ($?)"
installed=$msi
added=$(comm -13 <(echo "$before") <(listing))
for file in $files; do
  cmp -s "$stage/$file" "$folder/$file" || fail "$file not installed as the package holds it"
done
if [[ $window == yes ]]; then
  grep -q "/Start Menu/Programs/$shortcut_name\$" <<<"$added" || fail "no shortcut '$shortcut_name' in the Start menu"
fi
product=$(value "$msi" ProductCode)
registered "$product" || fail "no entry $product under $uninstall_key"
echo "msi: installed (msiexec /i /qn), added: $(tr '\n' '|' <<<"$added")"

help=$("$wine_run" "C:\\Program Files\\KVT\\Contabilizar contado\\contabilizar-contado.exe" --ayuda)
[[ "$help" == *"contabilizar-contado --usuario"* ]] || fail "the installed command line shows no help"
status=0
errors=$(TALVORA_CLAVE=x "$wine_run" "C:\\Program Files\\KVT\\Contabilizar contado\\contabilizar-contado.exe" \
           --servidor localhost:C:\\talvora.fdb --usuario SYSDBA --cia 01 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 && "${errors%$'\r'}" == "Unable to Load GDS32.DLL" ]] ||
  fail "installed command line: exit $status, '$errors' (expected 2, 'Unable to Load GDS32.DLL')"
echo "msi: the installed command line shows its help, and finds dbexpint.dll beside it"
if [[ $window == yes ]]; then
  bash scripts/check-windows-window.sh "$build" "$folder/radurizarudidodizav.exe"
fi

# The newer package replaces this one in place; then this one is refused.
msiexec /i "$(windows_path "$newer")" || fail "the newer package did not install ($?)"
installed=$newer
registered "$product" && fail "version $version is still installed beside $newer_version"
newer_product=$(value "$newer" ProductCode)
registered "$newer_product" || fail "version $newer_version is not registered"
[[ -f "$folder/contabilizar-contado.exe" ]] || fail "the upgrade removed the programs"
status=0
msiexec /i "$(windows_path "$msi")" || status=$?
((status != 0)) || fail "version $version installed over $newer_version"
registered "$newer_product" || fail "the refused older package removed $newer_version"
echo "msi: $newer_version replaced $version in place; $version over it refused (exit $status)"

msiexec /x "$(windows_path "$newer")" || fail "msiexec /x failed ($?)"
installed=
registered "$newer_product" && fail "still registered after the uninstall"
left=$(diff <(echo "$before") <(listing) || true)
[[ -z "$left" ]] || fail "the uninstall left: $left"
echo "msi: uninstalled (msiexec /x /qn): the drive holds what it held before the install"
