#!/usr/bin/env bash
# Starts the local Firebird server (127.0.0.1:3050) unless it already answers.
set -euo pipefail

if ! (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  /etc/init.d/firebird3.0 start
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
    sleep 0.2
  done
fi
(exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null || { echo "Firebird server did not start" >&2; exit 1; }
echo "Firebird server listening on 127.0.0.1:3050"
