#!/usr/bin/env bash
# Installs what building, testing and running the program need on Debian 12
# (Firebird 3) or Debian 13 (Firebird 4), and the Windows cross builds:
# mingw-w64 for 32 and 64 bits, GoogleTest's sources to build for the target,
# and Wine's loaders (/usr/lib/wine/wine from wine32, of Debian's i386
# architecture, and /usr/lib/wine/wine64; the `wine` wrapper package is not
# needed); wixl and msitools to build and read the Windows installer.
set -euo pipefail

. /etc/os-release
case "${ID:-}:${VERSION_ID:-}" in
  debian:12)
    firebird=3.0
    clang_runtime=libclang-rt-14-dev
    fonts=(fonts-liberation fonts-liberation2)
    # The GDS32.DLL bridge of the Windows tests (Winelib): the compilers'
    # 32-bit support first, or wine32-tools:i386 would pull in gcc:i386 in
    # place of the machine's own; then Wine's tools, the 64-bit Winelib
    # files, and the 32-bit Firebird client the bridge hands calls to.
    winelib_stages=("gcc-multilib g++-multilib" "wine32-tools:i386 libwine-dev:amd64 libfbclient2:i386")
    ;;
  debian:13)
    firebird=4.0
    clang_runtime=libclang-rt-19-dev
    # The narrow family is a package of its own there.
    fonts=(fonts-liberation fonts-liberation-sans-narrow)
    winelib_stages=()  # the Windows builds' tests run on Debian 12
    ;;
  *)
    echo "install-deps: Debian 12 or 13 expected, this is ${PRETTY_NAME:-unknown}" >&2
    exit 1
    ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config clang "$clang_runtime"
  qt6-base-dev libgl-dev qt6-translations-l10n
  "firebird$firebird-server" "firebird$firebird-server-core" "firebird$firebird-utils"
  firebird-dev libfbclient2
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils
  "${fonts[@]}" fonts-dejavu-core
  file dpkg-dev
  help2man locales man-db lintian
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest wine64 wine32:i386 util-linux
  wixl msitools
)

# wine32 comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

updated=0
for stage in "${winelib_stages[@]}"; do
  missing=()
  for p in $stage; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    ((updated)) || { apt-get update; updated=1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
done
