#!/usr/bin/env bash
# Makes the static Qt for 32-bit Windows that the Windows window is built
# against (qt6.4.2-mingw-i686-static.tar.xz) from Debian 12's own source
# package qt6-base, the same version as the host's qt6-base-dev whose moc,
# rcc and uic the cross build runs. Needs a deb-src entry for bookworm and
# g++-mingw-w64-i686-posix. Takes about 30 minutes on 2 cores and 5 GB of
# disk. CI never runs it: it checks and unpacks the archive (scripts/qt-windows.sh).
#
#   bash scripts/build-qt-windows.sh [work folder] [--dry-run]
#
# The archive lands in the work folder (default build/qt-windows); its
# SHA-256 is printed, to compare with scripts/qt-windows.sha256.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

work=$repo/build/qt-windows
dry_run=false
for argument in "$@"; do
  case "$argument" in
    --dry-run) dry_run=true ;;
    *) work=$(realpath -m "$argument") ;;
  esac
done
name=qt6.4.2-mingw-i686-static
version=6.4.2+dfsg-10
run() {
  echo "+ $*"
  if ! $dry_run; then "$@"; fi
}

# What the build needs, checked before anything starts.
missing=()
for command in i686-w64-mingw32-g++-posix cmake ninja dpkg-source apt-get xz; do
  command -v "$command" >/dev/null || missing+=("$command")
done
[[ -x /usr/lib/qt6/libexec/moc ]] || missing+=("qt6-base-dev-tools (moc)")
[[ -d /usr/lib/x86_64-linux-gnu/cmake/Qt6 ]] || missing+=("qt6-base-dev (host Qt CMake files)")
if ((${#missing[@]})); then
  echo "missing: ${missing[*]} (scripts/install-deps.sh installs them)" >&2
  exit 1
fi
if ! grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "no deb-src entry: add one for bookworm (e.g. 'Types: deb deb-src' in" \
       "/etc/apt/sources.list.d/debian.sources), then apt-get update" >&2
  $dry_run || exit 1
fi

mkdir -p "$work"
cd "$work"

# The source package, unpacked with Debian's patches applied.
if [[ ! -d qtbase-everywhere-src-6.4.2 ]]; then
  run apt-get source --only-source "qt6-base=$version"
  if ! $dry_run; then
    mv "qt6-base-${version%%-*}" qtbase-everywhere-src-6.4.2 2>/dev/null || true
  fi
fi

# The toolchain of the project's own 32-bit build.
cat >toolchain.cmake <<TOOLCHAIN
include($repo/cmake/mingw-w64.cmake)
TOOLCHAIN

run rm -rf build "$name"
run mkdir build
run cmake -S qtbase-everywhere-src-6.4.2 -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$work/$name" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
  -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF \
  -DINPUT_openssl=no
run cmake --build build -j2
run cmake --install build
run rm -rf "$name/doc"
run tar -cJf "$name.tar.xz" "$name"
if ! $dry_run; then
  sha256sum "$name.tar.xz" | tee "$name.tar.xz.sha256"
  echo "expected: $(cat "$repo/scripts/qt-windows.sha256")"
fi
