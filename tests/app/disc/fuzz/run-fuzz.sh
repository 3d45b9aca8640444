#!/usr/bin/env bash
# Builds the ID3 tag fuzz target with clang's libFuzzer and runs it; not part of CI.
# Usage: run-fuzz.sh [seconds] (60 by default). Work folder: $ID3_FUZZ_DIR or /tmp/id3-fuzz.
# Needs clang++ and libFuzzer (Debian: clang, libclang-rt-14-dev, from scripts/install-deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
seconds=${1:-60}
work=${ID3_FUZZ_DIR:-/tmp/id3-fuzz}

if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    echo "run-fuzz.sh needs clang++ and libFuzzer: run scripts/install-deps.sh" >&2
    exit 1
fi

# The tag library and the framework beneath it, built with the sanitizers and coverage.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPROJECT_WINDOWS_LANE=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-O1 $sanitizers -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$work/build" --target app_disc -j4
clang++ -std=c++20 -g -O1 $sanitizers -fsanitize=fuzzer -I"$root" "$here/TagFuzzer.cpp" \
    "$work/build/app/disc/libapp_disc.a" "$work/build/framework/platform/libframework_platform.a" \
    "$work/build/framework/core/libframework_core.a" \
    $(pkg-config --libs zlib glib-2.0 gio-2.0 gio-unix-2.0) -o "$work/tag-fuzzer"

# Seeds: tags of each version, an ID3v1 record, a lone surrogate, a compressed frame of 2
# bytes, one that declares 4 GiB decompressed, an extended header and unsynchronisation.
mkdir -p "$work/corpus"
python3 - "$work/corpus" <<'PY'
import os, struct, sys, zlib
def syncsafe(n): return bytes(((n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F))
def tag(version, content, flags=0): return b'ID3' + bytes((version, 0, flags)) + syncsafe(len(content)) + content
def frame(fid, content, flags=0): return fid + struct.pack('>IBB', len(content), 0, flags) + content
def frame22(fid, content): return fid + struct.pack('>I', len(content))[1:] + content
audio = (b'\xff\xfb\x90\x00' + bytes(60)) * 3
record = b'TAG' + b'Title'.ljust(30, b'\0') + b'Artist'.ljust(30, b'\0') + bytes(30) + b'1999' + bytes(28) + b'\0\x05\x11'
title = b'\0Compressed\0'
seeds = {
    'v23': tag(3, frame(b'TIT2', b'\0Title\0') + frame(b'TCON', b'\0(17)\0') + bytes(20)) + audio + record,
    'v22': tag(2, frame22(b'TT2', b'\0Two\0') + frame22(b'TP1', b'\1\xff\xfeA\0\0\0') + bytes(8)) + audio,
    'v24': tag(4, frame(b'TIT2', b'\3Four\0') + bytes(10)) + audio + record,
    'v1': audio + record,
    'lone-surrogate': tag(3, frame(b'TIT2', b'\1\xff\xfea\0\x3d\xd8b\0\0\0')) + audio,
    'compressed-2-bytes': tag(3, frame(b'TIT2', b'\0\0', 0x80) + frame(b'TPE1', b'\0After\0')) + audio,
    'compressed-4-gib': tag(3, frame(b'TIT2', b'\xff\xff\xff\xff' + zlib.compress(title), 0x80)) + audio,
    'compressed': tag(3, frame(b'TIT2', struct.pack('>I', len(title)) + zlib.compress(title), 0x80)) + audio,
    'extended': tag(3, struct.pack('>IHII', 10, 0x8000, 16, 0) + frame(b'TIT2', b'\0Ext\0') + bytes(16), 0x40) + audio,
    'unsync': tag(3, frame(b'TIT2', b'\0\xff\0\xe0x\0') + bytes(4), 0x80) + audio,
}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], 'seed-' + name), 'wb') as f:
        f.write(data)
PY

exec "$work/tag-fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/corpus"
