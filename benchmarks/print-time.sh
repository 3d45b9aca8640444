#!/usr/bin/env bash
# Times printing the jewel-case sheet of a full project into a PDF file, one sheet and 20
# sheets, as whole processes on a virtual display, and reports the median of several runs;
# for comparison glabels-3-batch printing a 2-up CD-label sheet (data/cd-labels.glabels),
# one sheet and 20 sheets (glabels is installed here from Debian when it is missing).
#
#   bash benchmarks/print-time.sh [runs] [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${2:-$root/build}
program="$build/benchmarks/print_sheets"
[[ -x "$program" ]] || { echo "No $program: build first (scripts/build.sh)." >&2; exit 1; }

if [[ -z "${PRINT_TIME_ON_DISPLAY:-}" ]]; then
    source "$root/benchmarks/ensure-glabels.sh"
    ensure_glabels print_sheets
    PRINT_TIME_ON_DISPLAY=1 exec "$root/tests/app/support/xvfb-test.sh" bash "$0" "$runs" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" LC_ALL=C.UTF-8

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }

# measure LABEL PDF COMMAND...: the median wall time in milliseconds and the pages written.
measure() {
    local label=$1 pdf=$2; shift 2
    local times=()
    for ((i = 0; i < runs; i++)); do
        rm -f "$pdf"
        local start
        start=$(now_ms)
        "$@" >/dev/null 2>&1
        times+=($(( $(now_ms) - start )))
    done
    local pages
    pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    printf '%-34s %6s ms  (%s pages)\n' "$label" "$(printf '%s\n' "${times[@]}" | median)" "${pages:-no file}"
}

"$program" --write "$work/jewel-case.slxprj"
measure "print_sheets, 1 sheet" "$work/one.pdf" "$program" "$work/jewel-case.slxprj" 1 "$work/one.pdf"
measure "print_sheets, 20 sheets" "$work/twenty.pdf" "$program" "$work/jewel-case.slxprj" 20 "$work/twenty.pdf"
if command -v glabels-3-batch >/dev/null; then
    labels="$root/benchmarks/data/cd-labels.glabels"
    measure "glabels-3-batch, 1 sheet" "$work/g1.pdf" glabels-3-batch -o "$work/g1.pdf" "$labels"
    measure "glabels-3-batch, 20 sheets" "$work/g20.pdf" glabels-3-batch -s 20 -o "$work/g20.pdf" "$labels"
fi
