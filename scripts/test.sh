#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
cd "$root/build"
# Twice as many tests as compile jobs (BUILD_JOBS caps both): most tests spend much of their
# time waiting on windows, Xvfb and Wine, and would leave the processors half idle at one a core.
jobs=${BUILD_JOBS:-$(nproc)}
ctest --output-on-failure -j "$((2 * jobs))" --timeout 600
