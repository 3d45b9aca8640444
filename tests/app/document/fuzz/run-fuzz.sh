#!/usr/bin/env bash
# Builds the fuzz targets of the document readers with clang's libFuzzer, ASan and UBSan and
# runs one of them on a virtual display; not part of CI.
# Usage: run-fuzz.sh TARGET [seconds] (60 by default), TARGET one of container, xmltree,
# richtext, clipboard, picture-png, picture-jpeg, picture-bmp, picture-gif, picture-tiff.
# Work folder: $DOCUMENT_FUZZ_DIR or /tmp/document-fuzz. Needs clang++ and libFuzzer (Debian:
# clang, libclang-rt-14-dev, from scripts/install-deps.sh) and xvfb-run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
target=${1:?usage: run-fuzz.sh TARGET [seconds]}
seconds=${2:-60}
work=${DOCUMENT_FUZZ_DIR:-/tmp/document-fuzz}
case "$target" in
container) program=ContainerFuzzer ;;
xmltree) program=XmlTreeFuzzer ;;
richtext) program=RichTextFuzzer ;;
clipboard) program=ClipboardFuzzer ;;
picture-png | picture-jpeg | picture-bmp | picture-gif | picture-tiff)
    program=PictureFuzzer
    export PICTURE_FORM=${target#picture-}
    ;;
*) echo "unknown target: $target" >&2; exit 2 ;;
esac

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-sanitize=vptr"
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPROJECT_WINDOWS_LANE=OFF \
    -DPROJECT_FUZZ_TARGETS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-O1 $sanitizers" \
    -DCMAKE_CXX_FLAGS="-O1 $sanitizers -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$work/build" --target "$program" -j2

# Seeds: hostile files of each kind (deep nesting, picture headers announcing far more than
# they hold, pictures in forms the files do not name) and small good ones.
mkdir -p "$work/corpus-$target"
python3 "$here/make-seeds.py" "$target" "$work/corpus-$target"

export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
exec xvfb-run -a "$work/build/tests/app/document/fuzz/$program" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$work/$target-" "$work/corpus-$target"
