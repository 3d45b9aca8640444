#!/usr/bin/env bash
# Installs what is missing, builds the main program with what it loads (skin, paper formats,
# themes, help) and starts it; the tests, benchmarks and Windows tools are left to test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" Vantrel2009
exec "$root/build/stage/bin/Vantrel2009" "$@"
