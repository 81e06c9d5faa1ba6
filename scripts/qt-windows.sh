#!/usr/bin/env bash
# Finds the static Qt for Windows (scripts/build-qt-windows.sh makes it),
# checks it against the checksum kept here and unpacks it once into a cache;
# prints the unpacked prefix for TALVORA_QT_WINDOWS. The archive is
# $TALVORA_QT_WINDOWS_ARCHIVE, else ../shared/qt-windows/ beside the
# repository. Without it, prints nothing and says why on stderr (exit 0):
# only the Windows window is then left out. A wrong checksum is an error.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

name=qt6.4.2-mingw-i686-static
expected=$(cut -d' ' -f1 "$repo/scripts/qt-windows.sha256")
archive=${TALVORA_QT_WINDOWS_ARCHIVE:-$repo/../shared/qt-windows/$name.tar.xz}
cache=${TALVORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvora}

if [[ ! -f "$archive" ]]; then
  echo "Qt for Windows: no archive at $archive (TALVORA_QT_WINDOWS_ARCHIVE):" \
       "the Windows window is not built or tested" >&2
  exit 0
fi

# The cross build runs this machine's moc, rcc and uic on the Windows Qt's
# headers: they must be of its version (Debian 12's 6.4.2, not Debian 13's 6.8).
version=${name#qt}
version=${version%%-*}
host_version=$(pkg-config --modversion Qt6Core 2>/dev/null || true)
if [[ "$host_version" != "$version" ]]; then
  echo "Qt for Windows: $archive is Qt $version, this machine's Qt tools are" \
       "${host_version:-missing}: the Windows window is not built or tested" >&2
  exit 0
fi

actual=$(sha256sum "$archive" | cut -d' ' -f1)
if [[ "$actual" != "$expected" ]]; then
  echo "Qt for Windows: $archive has SHA-256 $actual, expected $expected" >&2
  exit 1
fi
prefix=$cache/$name-${expected:0:12}
if [[ ! -f "$prefix/.unpacked" ]]; then
  rm -rf "$prefix" "$prefix.tmp"
  mkdir -p "$prefix.tmp"
  tar -xJf "$archive" -C "$prefix.tmp" --strip-components=1
  touch "$prefix.tmp/.unpacked"
  mv "$prefix.tmp" "$prefix"
  echo "Qt for Windows: $archive checked (SHA-256 $expected) and unpacked to $prefix" >&2
fi
echo "$prefix"
