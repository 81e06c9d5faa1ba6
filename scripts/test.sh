#!/usr/bin/env bash
# Builds the project and runs every test: the normal build and the sanitizer
# build against the local Firebird server, under a virtual display, and the
# Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/start-firebird.sh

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
# under Wine, then each zip is checked, unpacked and its programs run there.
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
