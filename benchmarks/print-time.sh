#!/usr/bin/env bash
# Times printing the jewel-case sheet of a full project into a PDF file, one sheet and 20
# sheets, as whole processes on a virtual display, and reports the medians of several runs
# (wall time, processor time and peak memory); for comparison glabels-3-batch printing a
# 2-up CD-label sheet (data/cd-label.glabels: two filled labels with text), one sheet and
# 20 sheets (glabels is installed here from Debian when it is missing). Every page of every
# PDF must show ink (non-white pixels): a run that prints empty pages fails.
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

# inked PDF: the non-white pixels of each page (rendered at 20 ppi), space-separated.
inked() {
    local pdf=$1 pages
    pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    for ((page = 1; page <= ${pages:-0}; page++)); do
        pdftoppm -r 20 -gray -f "$page" -l "$page" -singlefile "$pdf" "$work/page"
        python3 - "$work/page.pgm" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P5, width, height, maximum; then one byte a pixel
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
print(sum(1 for b in data[at + 1:] if b < 250), end=" ")
EOF
    done
}

blank=0
# measure LABEL PDF COMMAND...: medians of the wall time, the processor time (user and
# system) and the peak resident memory; the pages written and the ink on each.
measure() {
    local label=$1 pdf=$2; shift 2
    local walls=() cpus=() peaks=()
    for ((i = 0; i < runs; i++)); do
        rm -f "$pdf"
        local start
        start=$(now_ms)
        /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
        walls+=($(( $(now_ms) - start )))
        local user system peak
        read -r user system peak < <(tail -1 "$work/time")
        cpus+=($(awk -v u="$user" -v s="$system" 'BEGIN {printf "%d", (u + s) * 1000}'))
        peaks+=($(( peak / 1024 )))
    done
    local ink=""
    [[ -f "$pdf" ]] && ink=$(inked "$pdf")
    local pages
    pages=$(wc -w <<<"$ink")
    printf '%-28s %6s ms wall %6s ms CPU %4s MiB peak  %s pages\n' "$label" \
        "$(printf '%s\n' "${walls[@]}" | median)" "$(printf '%s\n' "${cpus[@]}" | median)" \
        "$(printf '%s\n' "${peaks[@]}" | median)" "$pages"
    if [[ $pages -eq 0 ]] || grep -qw 0 <<<"$ink"; then
        echo "  no PDF or an empty page (non-white pixels a page: ${ink:-none})" >&2
        blank=1
    fi
}

"$program" --write "$work/jewel-case.slxprj"
measure "print_sheets, 1 sheet" "$work/one.pdf" "$program" "$work/jewel-case.slxprj" 1 "$work/one.pdf"
measure "print_sheets, 20 sheets" "$work/twenty.pdf" "$program" "$work/jewel-case.slxprj" 20 "$work/twenty.pdf"
if command -v glabels-3-batch >/dev/null; then
    labels="$root/benchmarks/data/cd-label.glabels"
    measure "glabels-3-batch, 1 sheet" "$work/g1.pdf" glabels-3-batch -o "$work/g1.pdf" "$labels"
    measure "glabels-3-batch, 20 sheets" "$work/g20.pdf" glabels-3-batch -s 20 -o "$work/g20.pdf" "$labels"
fi
exit "$blank"
