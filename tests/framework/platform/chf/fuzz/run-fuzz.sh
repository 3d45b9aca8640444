#!/usr/bin/env bash
# Builds the chunk-file fuzz target with clang's libFuzzer and runs it; not part of CI.
# Usage: run-fuzz.sh [seconds] (60 by default). Work folder: $CHF_FUZZ_DIR or /tmp/chf-fuzz.
# Needs clang++ and libFuzzer (Debian: clang, libclang-rt-14-dev); installs them when missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../../.." && pwd)
seconds=${1:-60}
work=${CHF_FUZZ_DIR:-/tmp/chf-fuzz}

if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi

mkdir -p "$work/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" \
    "$root"/framework/platform/chf/CBaseStream.cpp \
    "$root"/framework/platform/chf/CChunkFile.cpp \
    "$root"/framework/platform/chf/CChunkIterator.cpp \
    "$root"/framework/platform/chf/CChunkStream.cpp \
    "$here/ChunkFileFuzzer.cpp" \
    -o "$work/chunk-file-fuzzer"

# Seeds: a small nested file, and one with an empty chunk and trailing bytes.
python3 - "$work/corpus" <<'PY'
import struct, sys, os
def chunk(cid, data): return cid + struct.pack('<Q', len(data)) + data
def chunk_file(tag, area, after=b''): return tag + struct.pack('<Q', len(area)) + area + after
inner = chunk(b'a   ', b'xyz') + chunk(b'LIST', chunk(b'b   ', b'')) + chunk(b'data', b'0123456789')
seeds = {
    'nested': chunk_file(b'URESFILE', chunk(b'head', b'hello') + chunk(b'LIST', inner) + chunk(b'data', b'\0' * 40)),
    'tails': chunk_file(b'FUZZSEED', chunk(b'zero', b'') + chunk(b'LIST', chunk(b'c   ', b'12') + b'tail') + b'short', b'after'),
}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], 'seed-' + name), 'wb') as f:
        f.write(data)
PY

exec "$work/chunk-file-fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/corpus"
