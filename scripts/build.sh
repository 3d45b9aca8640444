#!/usr/bin/env bash
# Configures (once) and builds the whole tree in build/, or only the targets named as
# arguments (start.sh builds the program with what it loads: the target Vantrel2009).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
# ccache hits across clones of the repository: paths are hashed relative to the clone.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
# BUILD_JOBS caps the jobs where several builds share the machine; the Windows lane's
# sub-builds take their job count from here as well.
jobs=${BUILD_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
cmake --build "$build" -j "$jobs" "${targets[@]}"
