#!/usr/bin/env bash
# A Debian 13 root on this Debian 12 machine, for building and testing on
# Debian 13 with its own Firebird 4 server beside the machine's Firebird 3.
# As root:
#   debian13-root.sh prepare      makes the root (debootstrap from Debian's
#                                 archive, kept under /var/cache between runs),
#                                 installs what the project needs in it and
#                                 starts its Firebird 4 server on port 3051
#   debian13-root.sh run CMD...   runs CMD in the root (bash -c), in a copy of
#                                 this tree at /src/talvora (its build/ kept)
#   debian13-root.sh password     prints the Firebird 4 server's SYSDBA password
#   debian13-root.sh stop         stops that server and unmounts what the root uses
# TALVORA_DEBIAN13_ROOT and TALVORA_FB4_PORT change the folder and the port.
# The folder TALVORA_TEST_DATABASES (made here) is the same path inside and
# outside, so that a test on one side can make databases for a server on the other.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

root=${TALVORA_DEBIAN13_ROOT:-/var/cache/talvora-ci/debian13}
port=${TALVORA_FB4_PORT:-3051}
shared=${TALVORA_TEST_DATABASES:-/tmp/talvora-shared-databases}
mirror=http://deb.debian.org/debian

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

mount_all() {
  for d in proc sys dev; do
    mountpoint -q "$root/$d" || mount --rbind "/$d" "$root/$d"
  done
  install -d -m 1777 "$shared" "$root$shared"
  mountpoint -q "$root$shared" || mount --bind "$shared" "$root$shared"
}

unmount_all() {
  for d in "$shared" /dev /sys /proc; do
    if mountpoint -q "$root$d"; then umount -R "$root$d" 2>/dev/null || umount -R -l "$root$d"; fi
  done
}

make_root() {
  [[ -f $root/.talvora-base ]] && return
  command -v debootstrap >/dev/null || {
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
  }
  unmount_all
  rm -rf "$root"
  mkdir -p "$(dirname "$root")"
  debootstrap --variant=minbase trixie "$root" "$mirror"
  # Firebird resolves its bind address; without localhost it exits without a word.
  printf '127.0.0.1 localhost\n' >"$root/etc/hosts"
  # No init system here: the packages' scripts must not try to start servers.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  touch "$root/.talvora-base"
}

server_pid() {
  local file=$root/run/firebird4.0/firebird.pid
  [[ -f $file ]] && kill -0 "$(cat "$file")" 2>/dev/null && cat "$file"
}

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

start_server() {
  if [[ -z $(server_pid) ]] && answers; then
    echo "debian13-root: port $port is taken by another program" >&2
    exit 1
  fi
  # Debian's Firebird 4 reads service-port.conf after firebird.conf.
  sed -i "s/^#\?[[:space:]]*RemoteServicePort.*/RemoteServicePort = $port/" \
    "$root/etc/firebird/4.0/service-port.conf"
  grep -q "^RemoteServicePort = $port\$" "$root/etc/firebird/4.0/service-port.conf" ||
    echo "RemoteServicePort = $port" >>"$root/etc/firebird/4.0/service-port.conf"
  if [[ -z $(server_pid) ]]; then
    in_root install -d -o firebird -g firebird /run/firebird4.0
    in_root runuser -u firebird -- /usr/sbin/fbguard --fb-ver 4.0 -daemon -forever \
      -pidfile /run/firebird4.0/firebird.pid
  fi
  for _ in $(seq 1 100); do
    answers && break
    sleep 0.2
  done
  answers || { echo "debian13-root: Firebird 4 did not start on port $port" >&2; exit 1; }
  echo "Firebird 4 server (Debian 13 root) listening on 127.0.0.1:$port"
}

stop_server() {
  local pid guard
  pid=$(server_pid) || return 0
  guard=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  # The guardian first, or it starts the server again.
  if [[ -n $guard ]] && [[ $(readlink "/proc/$guard/exe" 2>/dev/null) == *fbguard* ]]; then
    kill "$guard" 2>/dev/null || true
  fi
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
}

# The tree afresh; the build folder stays, so a run on the same machine
# rebuilds only what changed.
copy_tree() {
  mkdir -p "$root/src/talvora"
  find "$root/src/talvora" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
  tar -C "$repo" --exclude=./build --exclude=./.git --exclude=./demo -cf - . | tar -C "$root/src/talvora" -xf -
}

case "${1:-}" in
  prepare)
    make_root
    mount_all
    cp "$repo/scripts/install-deps.sh" "$root/tmp/install-deps.sh"
    in_root bash /tmp/install-deps.sh
    start_server
    ;;
  run)
    shift
    mount_all
    copy_tree
    in_root CI="${CI:-}" bash -c "cd /src/talvora && $*"
    ;;
  password)
    sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$root/etc/firebird/4.0/SYSDBA.password"
    ;;
  stop)
    stop_server
    unmount_all
    ;;
  *)
    echo "usage: $0 prepare | run COMMAND... | password | stop" >&2
    exit 2
    ;;
esac
