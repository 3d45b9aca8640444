#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the main program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
program="$root/build/stage/bin/Vantrel2009"
if [[ -x "$program" ]]; then
    exec "$program" "$@"
fi
echo "Built everything; the main program Vantrel2009 is not built yet."
