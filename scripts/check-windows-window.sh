#!/usr/bin/env bash
# The Windows window end to end: the built radurizarudidodizav.exe under Wine
# on a display of its own (Xvfb), driven by xdotool. With no registry key it
# shows the start-up box before the window; the window opens with its
# caption; Tab out of Compania without the Firebird client gives the box
# "Unable to Load GDS32.DLL."; Esc ends the program with exit code 0, and so
# does the end of the user's session.
# Every wait has a ceiling. Screenshots go to the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
# Or the window as an installer put it, with the build's Wine prefix.
program=${2:-$build/bin/radurizarudidodizav.exe}
if [[ ! -f "$program" ]]; then
  echo "$program not built (no Qt for Windows): the window's end-to-end run is skipped"
  exit 0
fi
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
wine_run=$build/wine-run.sh
title='Contabilizaci.*n ventas contado por NIT' # the accent is one or two bytes in WM_NAME
caption='Contabilizar ventas de contado'
shots=$build/window-e2e
mkdir -p "$shots"

fail() {
  echo "windows window: $*" >&2
  [[ -n "${DISPLAY:-}" ]] && import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program_pid=
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  "$wine_run" --stop || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 30 number <&"$displayfd" || fail "Xvfb did not start"
export DISPLAY=:$number TALVORA_WINE_DISPLAY=:$number

# The first visible window whose name matches, waiting at most $2 seconds.
wait_for() {
  local deadline=$((SECONDS + $2)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}
wait_gone() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.5
  done
  return 1
}
# Without a window manager nothing activates a window for Wine (a box that
# opens, the window once its box is gone): a click on a spot of it that
# holds no field does, as the user's would.
keys_to() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id"
  xdotool mousemove --window "$id" 12 8 click 1
  sleep 0.5
  "$@"
}

# The prefix's desktop runs on the display of whoever started its server:
# started again on this one, and stopped at the end for the headless tests.
"$wine_run" --stop
"$wine_run" reg delete 'HKLM\Software\KVT\Talvora2018' /f >/dev/null 2>&1 || true

# timeout passes a kill on to the program.
timeout 300 "$wine_run" "$program" >"$shots/output.txt" 2>&1 &
program_pid=$!

# No key: the box with the application title comes first, alone.
box=$(wait_for "$title" 120) || fail "no start-up box"
wait_for "$caption" 1 >/dev/null && fail "the window came before the start-up box"
import -window root "$shots/1-no-key.png"
keys_to "$box" xdotool key Return
wait_gone "$title" 30 || fail "the start-up box did not close on Enter"

window=$(wait_for "$caption" 60) || fail "no window captioned '$caption'"
sleep 1
import -window root "$shots/2-window.png"

# Usuario, Clave, Compania (focus starts in Desde: four Tabs to Usuario),
# then Tab out of Compania.
keys_to "$window" xdotool key --delay 100 Tab Tab Tab Tab
xdotool type --delay 50 SYSDBA
xdotool key Tab
xdotool type --delay 50 clave
xdotool key Tab
xdotool type --delay 50 01
xdotool key Tab
box=$(wait_for "$title" 60) || fail "no box after leaving Compania"
sleep 1
import -window root "$shots/3-no-client.png"
keys_to "$box" xdotool key Return
wait_gone "$title" 30 || fail "the error box did not close on Enter (box $box, now $(xdotool search --onlyvisible --name "$title" | tr '\n' ' '))"

keys_to "$window" xdotool key Escape
deadline=$((SECONDS + 60))
while kill -0 "$program_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.5; done
kill -0 "$program_pid" 2>/dev/null && fail "Esc did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ "$status" == 0 ]] || fail "exit code $status after Esc (expected 0)"

# Logging off: Windows asks the program and then ends the session; the
# window closes and the process exits with 0.
timeout 300 "$wine_run" "$program" >>"$shots/output.txt" 2>&1 &
program_pid=$!
box=$(wait_for "$title" 120) || fail "no start-up box on the second start"
keys_to "$box" xdotool key Return
wait_for "$caption" 60 >/dev/null || fail "no window on the second start"
timeout 60 "$wine_run" wineboot --end-session || fail "wineboot --end-session failed"
deadline=$((SECONDS + 60))
while kill -0 "$program_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.5; done
kill -0 "$program_pid" 2>/dev/null && fail "the end of the session did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ "$status" == 0 ]] || fail "exit code $status at the end of the session (expected 0)"

echo "windows window: start-up box without the key, window '$caption', box after Compania" \
     "without GDS32.DLL, Esc: exit code 0; end of the session: exit code 0" \
     "(screenshots in $shots)"
