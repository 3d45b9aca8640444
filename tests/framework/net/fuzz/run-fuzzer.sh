#!/usr/bin/env bash
# Builds the HTTP response fuzzer (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in its own build folder and runs it on the recorded corpus.
# Usage: run-fuzzer.sh [seconds, default 60]. Not part of CI or the default build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-/tmp/tovu-fuzz-build}

# clang with libFuzzer is needed only here, so the dependency script leaves it out.
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q 'ok installed'; then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends clang libclang-rt-dev
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" \
    -DTOVU_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --target http_response_fuzzer

# New inputs go to a scratch folder; the committed corpus is only read.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/tests/framework/net/http_response_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -max_len=262144 -artifact_prefix="$build/" "$work" "$here/corpus"
