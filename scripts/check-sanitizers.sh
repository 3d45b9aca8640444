#!/usr/bin/env bash
# Builds the Linux targets with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs the whole Linux suite there (the toolkit tests under Xvfb, as CI runs them). Run by
# hand: it takes a while. Options: -j N (parallel jobs, default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
jobs=4
while getopts "j:" option; do
    case "$option" in
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-j jobs]" >&2; exit 2 ;;
    esac
done

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The sanitizers make the tests several times slower: each toolkit case gets five times its
# usual time limit.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECT_WINDOWS_LANE=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" -DPROJECT_TEST_TIMEOUT_FACTOR=5
# Leaks of the libraries' own caches (GLib type system, GTK, D-Bus, locale data) are
# suppressed; everything else fails. The programs the build runs (the shipped themes
# generator, the checks of generated files) run under the same options as the tests.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --build "$build" -j "$jobs"

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 900
