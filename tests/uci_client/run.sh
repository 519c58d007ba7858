#!/bin/sh
# Runs the node-uci client test against the engine.  Skips (exit 77) when
# node is missing or the library is not installed in this folder (npm ci
# here installs it; .ci/run does).
#
#   tests/uci_client/run.sh ENGINE
HERE=$(cd "$(dirname "$0")" && pwd)
ENGINE=${1:?usage: run.sh ENGINE}
if ! command -v node >/dev/null 2>&1; then
  echo "uci client: node not found, skipped"
  exit 77
fi
if [ ! -f "$HERE/node_modules/node-uci/package.json" ]; then
  echo "uci client: node-uci not installed (npm ci in $HERE), skipped"
  exit 77
fi
exec node "$HERE/uci_client_test.js" "$ENGINE"
