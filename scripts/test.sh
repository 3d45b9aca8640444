#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
cd "$root/build"
# BUILD_JOBS caps the test jobs as it caps the compile jobs.
ctest --output-on-failure -j "${BUILD_JOBS:-$(nproc)}" --timeout 600
