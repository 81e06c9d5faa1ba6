#!/usr/bin/env bash
# Installs what building, testing and running the program need on Debian 12,
# and the Windows cross builds: mingw-w64 for 32 and 64 bits, GoogleTest's
# sources to build for the target, and Wine's loaders (/usr/lib/wine/wine
# from wine32, of Debian's i386 architecture, and /usr/lib/wine/wine64; the
# `wine` wrapper package is not needed).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  firebird3.0-server firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  file dpkg-dev
  help2man locales man-db lintian
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest wine64 wine32:i386 util-linux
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
