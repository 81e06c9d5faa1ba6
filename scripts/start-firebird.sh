#!/usr/bin/env bash
# Starts the local Firebird server that is installed (4.0 on Debian 13, 3.0 on
# Debian 12) unless it already answers, on the port its configuration gives
# (3050 unless service-port.conf or firebird.conf say otherwise). Prints the
# address the tests reach it at.
set -euo pipefail

version=
for v in 4.0 3.0; do
  if dpkg-query -W -f='${Status}' "firebird$v-server" 2>/dev/null | grep -q "install ok installed"; then
    version=$v
    break
  fi
done
[[ -n $version ]] || { echo "No Firebird server installed (scripts/install-deps.sh)" >&2; exit 1; }

# The last setting wins, and service-port.conf is read after firebird.conf.
port=$( (cat "/etc/firebird/$version/firebird.conf" "/etc/firebird/$version/service-port.conf" 2>/dev/null || true) |
  sed -n 's/^[[:space:]]*RemoteServicePort[[:space:]]*=[[:space:]]*\([0-9]\+\).*/\1/p' | tail -n 1)
port=${port:-3050}

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
wait_for_port() {
  for _ in $(seq 1 50); do
    answers && return 0
    sleep 0.2
  done
  return 1
}

if ! answers; then
  /etc/init.d/firebird$version start || true
  if ! wait_for_port; then
    # Without an init system (a container, a chroot) the init script may find
    # another root's guardian and do nothing: start this one's directly.
    # (Debian 13's fbguard is a wrapper that picks the installed version.)
    install -d -o firebird -g firebird "/run/firebird$version"
    runuser -u firebird -- /usr/sbin/fbguard -daemon -forever
    wait_for_port || true
  fi
fi
answers || { echo "Firebird $version server did not start on port $port" >&2; exit 1; }
echo "Firebird $version server listening on 127.0.0.1:$port"
