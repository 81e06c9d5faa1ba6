#!/usr/bin/env bash
# The test suite in stages. Without arguments: every stage, after installing
# what is missing (what CI runs). With stage names: only those, on a machine
# that already has the dependencies (a full run made them). --help lists them.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
usage: scripts/test.sh [STAGE...]

Without a stage: installs what is missing, then runs every stage in this
order (what CI runs). With stages: runs only those, in the order given,
assuming the dependencies are installed.

  debug        debug build; every test against the local Firebird server
  sanitize     the same under AddressSanitizer and UndefinedBehaviorSanitizer
  windows      32-bit Windows build; its tests, zip and window under Wine
  windows-x64  64-bit Windows build; its tests and zip under Wine
  fuzz         the parsers of outside input, fuzzed for a bounded time
  package      the Debian package: lintian, installed, programs run from /usr/bin
  cross        (Debian 12) the debug build's server tests (ctest -L server)
               against the Debian 13 root's Firebird 4 server
  debian13     (Debian 12) build and test in the Debian 13 root: client 4 to
               server 4, then its server tests against this machine's server 3

The Debian 13 stages make the root first when it is missing
(scripts/debian13-root.sh; kept in /var/cache/talvora-ci/debian13).
TALVORA_DEBIAN13=0 leaves them out of the full run.
EOF
}

all_stages=(debug sanitize windows windows-x64 fuzz package cross debian13)
stages=()
for arg in "$@"; do
  case "$arg" in
    -h | --help) usage; exit 0 ;;
    *)
      [[ " ${all_stages[*]} " == *" $arg "* ]] || { echo "unknown stage: $arg" >&2; usage >&2; exit 2; }
      stages+=("$arg")
      ;;
  esac
done
full=$((${#stages[@]} == 0))

. /etc/os-release
on_debian12=$([[ $VERSION_ID == 12 ]] && echo 1 || echo 0)
debian13=${TALVORA_DEBIAN13:-$on_debian12}
if ((full)); then
  stages=("${all_stages[@]}")
  ((debian13)) || stages=(debug sanitize windows windows-x64 fuzz package)
  bash scripts/install-deps.sh
fi
bash scripts/start-firebird.sh

fb4_port=${TALVORA_FB4_PORT:-3051}
export TALVORA_FB4_PORT=$fb4_port
# Where the databases of the tests across the root's boundary are made: the
# same path on both sides.
shared_databases=/tmp/talvora-shared-databases
root() { TALVORA_TEST_DATABASES=$shared_databases bash scripts/debian13-root.sh "$@"; }
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# The tests mostly wait (on the server, a relay, a time-out, a window), so
# twice as many run at once as there are cores; those that need the machine
# alone say so (RUN_SERIAL). Wine's suites keep one per core: their programs
# share one Wine server.
test_jobs=$((2 * jobs))

# The Debian 13 root: mostly downloads and unpacking, so in a full run it is
# made while this machine builds.
prepare=
prepare_log=build/debian13-prepare.log
needs_root() { [[ " ${stages[*]} " == *" cross "* || " ${stages[*]} " == *" debian13 "* ]]; }
if needs_root; then
  ((on_debian12)) || { echo "the Debian 13 stages run on Debian 12" >&2; exit 2; }
  mkdir -p build
  setsid bash -c 'TALVORA_TEST_DATABASES=$1 exec bash scripts/debian13-root.sh prepare' - \
    "$shared_databases" >"$prepare_log" 2>&1 &
  prepare=$!
  finish() {
    if kill -0 "$prepare" 2>/dev/null; then kill -- "-$prepare" 2>/dev/null || true; fi
    root stop || true
  }
  trap finish EXIT
fi
root_ready() {
  [[ -n $prepare ]] || return 0
  wait "$prepare" || { cat "$prepare_log"; echo "the Debian 13 root could not be made" >&2; exit 1; }
  tail -n 1 "$prepare_log"
  prepare=
}

stage_build_and_test() {
  local preset=$1
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$test_jobs" --timeout 300
}

stage_debug() { stage_build_and_test debug; }
stage_sanitize() { stage_build_and_test sanitize; }

# The Windows builds (mingw-w64): 32-bit, the users' platform, with the
# window when the static Qt for Windows is at hand (checked and unpacked,
# never built here), and 64-bit for a 64-bit client library. Their tests run
# under Wine (the programs also against the server, through a test-only
# GDS32.DLL and the debug build's wine_server_tests), then each zip is
# checked, unpacked and its programs run there; the 32-bit installer is
# installed, run, upgraded and uninstalled there.
stage_windows_preset() {
  local preset=$1
  if [[ "$preset" == windows ]]; then
    cmake --preset "$preset" -DTALVORA_QT_WINDOWS="$(bash scripts/qt-windows.sh)"
  else
    cmake --preset "$preset"
  fi
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
  bash scripts/check-windows-zip.sh "build/${preset}"
  bash scripts/check-windows-window.sh "build/${preset}"
  if [[ "$preset" == windows ]]; then bash scripts/check-windows-msi.sh "build/${preset}"; fi
}
stage_windows() { stage_windows_preset windows; }
stage_windows-x64() { stage_windows_preset windows-x64; }

# Each parser fuzzed from its seed corpus; new inputs go to a scratch folder,
# not into the repository.
stage_fuzz() {
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs" --target HiveFuzzer ServerLinesFuzzer
  local fuzzer scratch
  for fuzzer in HiveFuzzer:hive ServerLinesFuzzer:lines; do
    scratch=$(mktemp -d)
    build/fuzz/bin/"${fuzzer%%:*}" -max_total_time=20 "$scratch" "config/fuzz/corpus/${fuzzer##*:}"
    rm -rf "$scratch"
  done
}

# The Debian package from the release preset, installed with apt-get; both
# programs run from /usr/bin, and the debug build's command-line and
# end-to-end tests run against them.
stage_package() { bash scripts/check-package.sh; }

# The tests that reach the server, by their label.
stage_cross() {
  root_ready
  local fb4_password
  fb4_password=$(root password)
  [[ -f build/debug/CTestTestfile.cmake ]] || { cmake --preset debug && cmake --build --preset debug -j "$jobs"; }
  echo "--- Firebird 3 client, Firebird 4 server ---"
  # TALVORA_TEST_FIREBIRD4: Firebird 4's result types are tested, not skipped.
  TALVORA_TEST_SERVER=localhost/$fb4_port TALVORA_TEST_DBA_PASSWORD=$fb4_password \
    TALVORA_TEST_DATABASES=$shared_databases TALVORA_TEST_FIREBIRD4=true \
    ctest --preset debug -j "$test_jobs" --timeout 300 -L server -LE slow
  if [[ -f build/windows/CTestTestfile.cmake ]]; then
    echo "--- Windows command line under Wine (the bridge's Firebird 3 client), Firebird 4 server ---"
    TALVORA_TEST_SERVER=localhost/$fb4_port TALVORA_TEST_DBA_PASSWORD=$fb4_password \
      TALVORA_TEST_DATABASES=$shared_databases TALVORA_TEST_FIREBIRD4=true \
      ctest --preset windows --timeout 300 -L server -LE "slow|display"
  fi
}

stage_debian13() {
  root_ready
  local fb3_password
  fb3_password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)
  root run "
    set -e
    export QT_QPA_PLATFORM=offscreen TALVORA_TEST_SERVER=localhost/$fb4_port
    export TALVORA_TEST_DATABASES=$shared_databases TALVORA_TEST_FIREBIRD4=true
    cmake --preset debug
    cmake --build --preset debug -j $jobs
    ctest --preset debug -j $test_jobs --timeout 300
    echo '--- Firebird 4 client, Firebird 3 server ---'
    TALVORA_TEST_SERVER=localhost/3050 TALVORA_TEST_DBA_PASSWORD='$fb3_password' \
      TALVORA_TEST_FIREBIRD4= ctest --preset debug -j $test_jobs --timeout 300 -L server -LE slow
  "
}

for stage in "${stages[@]}"; do
  started=$SECONDS
  echo "=== ${stage} ==="
  "stage_${stage}"
  echo "=== ${stage}: $((SECONDS - started)) s (${SECONDS} s so far) ==="
done
echo "=== all done after ${SECONDS} s ==="
