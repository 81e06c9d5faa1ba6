#!/usr/bin/env bash
# Builds the project and runs every test: the normal build and the sanitizer
# build against the local Firebird server, under a virtual display, and the
# Windows build under Wine. On Debian 12 also Debian 13 (TALVORA_DEBIAN13=0
# leaves it out): a root made with debootstrap whose Firebird 4 server listens
# on port 3051 beside this machine's Firebird 3; the debug build's posting
# tests run against it (client 3, server 4), and the project is built and
# tested in the root (client 4, server 4; its posting tests also against
# server 3).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/start-firebird.sh

. /etc/os-release
debian13=${TALVORA_DEBIAN13:-$([[ $VERSION_ID == 12 ]] && echo 1 || echo 0)}
fb4_port=${TALVORA_FB4_PORT:-3051}
export TALVORA_FB4_PORT=$fb4_port
# Where the databases of the tests across the root's boundary are made: the
# same path on both sides.
shared_databases=/tmp/talvora-shared-databases
root() { TALVORA_TEST_DATABASES=$shared_databases bash scripts/debian13-root.sh "$@"; }
prepare_log=build/debian13-prepare.log
if ((debian13)); then
  # Mostly downloads and unpacking: it runs while this machine builds.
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

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

for preset in debug sanitize; do
  echo "=== ${preset} build ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset} tests ==="
  ctest --preset "$preset" -j "$jobs" --timeout 300
done

# The Windows builds (mingw-w64): 32-bit, the users' platform, with the
# window when the static Qt for Windows is at hand (checked and unpacked,
# never built here), and 64-bit for a 64-bit client library. Their tests run
# under Wine (the programs also against the server, through a test-only
# GDS32.DLL and the debug build's wine_server_tests), then each zip is
# checked, unpacked and its programs run there.
qt_windows=$(bash scripts/qt-windows.sh)
for preset in windows windows-x64; do
  started=$SECONDS
  echo "=== ${preset} build ==="
  if [[ "$preset" == windows ]]; then
    cmake --preset "$preset" -DTALVORA_QT_WINDOWS="$qt_windows"
  else
    cmake --preset "$preset"
  fi
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset} tests (Wine) ==="
  ctest --preset "$preset" -j "$jobs" --timeout 300
  bash scripts/check-windows-zip.sh "build/${preset}"
  bash scripts/check-windows-window.sh "build/${preset}"
  echo "=== ${preset}: $((SECONDS - started)) s ==="
done

# The parsers of outside input, each fuzzed for a bounded time from its seed
# corpus; new inputs go to a scratch folder, not into the repository.
echo "=== fuzz ==="
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target HiveFuzzer ServerLinesFuzzer
for fuzzer in HiveFuzzer:hive ServerLinesFuzzer:lines; do
  scratch=$(mktemp -d)
  build/fuzz/bin/"${fuzzer%%:*}" -max_total_time=20 "$scratch" "config/fuzz/corpus/${fuzzer##*:}"
  rm -rf "$scratch"
done

# The Debian package from the release preset, installed with apt-get; both
# programs run from /usr/bin, the command-line and end-to-end tests of the
# debug build run against them.
echo "=== package ==="
bash scripts/check-package.sh

((debian13)) || exit 0

echo "=== Debian 13 root (host part done after ${SECONDS} s) ==="
wait "$prepare" || { cat "$prepare_log"; echo "the Debian 13 root could not be made" >&2; exit 1; }
tail -n 1 "$prepare_log"
fb4_password=$(root password)
fb3_password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)
# The tests that reach the server: the driver module, the result path, the
# command line and the window.
posting='^(Engines/|CliServer|Locales/|CompanyFixture|CompanyConnection|CursorColumns|StatementTransaction|Levels/|Dialects/|CharSets/|ResultPath|window_posting_tests|window_ciaexit_tests|WindowEndToEnd)'

echo "=== debug posting tests: Firebird 3 client, Firebird 4 server ==="
# TALVORA_TEST_FIREBIRD4: Firebird 4's result types are tested, not skipped.
TALVORA_TEST_SERVER=localhost/$fb4_port TALVORA_TEST_DBA_PASSWORD=$fb4_password \
  TALVORA_TEST_DATABASES=$shared_databases TALVORA_TEST_FIREBIRD4=true \
  ctest --preset debug -j "$jobs" --timeout 300 -R "$posting"

echo "=== Windows command line under Wine: Firebird 3 client (the bridge's), Firebird 4 server ==="
TALVORA_TEST_SERVER=localhost/$fb4_port TALVORA_TEST_DBA_PASSWORD=$fb4_password \
  TALVORA_TEST_DATABASES=$shared_databases TALVORA_TEST_FIREBIRD4=true \
  ctest --preset windows --timeout 300 -R '^wine_(cli|bridge)[.]'

echo "=== Debian 13: debug build and tests, Firebird 4 client and server ==="
root run "
  set -e
  export QT_QPA_PLATFORM=offscreen TALVORA_TEST_SERVER=localhost/$fb4_port
  export TALVORA_TEST_DATABASES=$shared_databases TALVORA_TEST_FIREBIRD4=true
  cmake --preset debug
  cmake --build --preset debug -j $jobs
  ctest --preset debug -j $jobs --timeout 300
  echo '=== Debian 13: posting tests, Firebird 4 client, Firebird 3 server ==='
  TALVORA_TEST_SERVER=localhost/3050 TALVORA_TEST_DBA_PASSWORD='$fb3_password' \
    TALVORA_TEST_FIREBIRD4= ctest --preset debug -j $jobs --timeout 300 -R '$posting'
"
echo "=== all done after ${SECONDS} s ==="
