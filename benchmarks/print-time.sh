#!/usr/bin/env bash
# Times printing the jewel-case sheet of a full project into a PDF file, one sheet and 20
# sheets, and one sheet with two photographs of 3000 x 2000 pixels (JPEG, made for the run)
# in place of its pictures, as whole processes on a virtual display, and reports the medians
# of several runs (wall time, processor time and peak memory) and the size of each PDF file,
# then the photographs' sheet against its goals, and the open of each project alone (loaded
# and laid out, not printed) against its goal; for comparison glabels-3-batch printing a
# 2-up CD-label sheet (data/cd-label.glabels: two filled labels with text), one sheet and
# 20 sheets (glabels is installed here from Debian when it is missing). Every page of every
# PDF must show ink (non-white pixels): a run that prints empty pages fails. The programs take
# turns in each round, so that a change of the machine's load falls on all of them.
#
#   bash benchmarks/print-time.sh [runs] [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${2:-$root/build}
program="$build/benchmarks/print_sheets"
[[ -x "$program" ]] || { echo "No $program: build first (scripts/build.sh benchmarks)." >&2; exit 1; }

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
# run LABEL PDF COMMAND...: one timed run, its wall time, processor time (user and system)
# and peak resident memory appended to the label's lists; PDF is empty for a run that prints
# nothing.
declare -A walls cpus peaks pdfs
labels=()
run() {
    local label=$1 pdf=$2; shift 2
    [[ -v "pdfs[$label]" ]] || labels+=("$label")
    pdfs[$label]=$pdf
    rm -f "$pdf"
    local start user system peak
    start=$(now_ms)
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    walls[$label]+="$(( $(now_ms) - start )) "
    read -r user system peak < <(tail -1 "$work/time")
    cpus[$label]+="$(awk -v u="$user" -v s="$system" 'BEGIN {printf "%d", (u + s) * 1000}') "
    peaks[$label]+="$(( peak / 1024 )) "
}

# medianOf LIST LABEL: the median of the label's runs in walls, cpus or peaks.
medianOf() {
    local -n list=$1
    tr ' ' '\n' <<<"${list[$2]}" | grep . | median
}

# report LABEL: the medians of its runs, the pages of its last PDF and the ink on each.
report() {
    local label=$1 pdf=${pdfs[$1]} ink="" pages
    if [[ -z "$pdf" ]]; then
        printf '%-34s %6s ms wall %6s ms CPU %4s MiB peak\n' "$label" "$(medianOf walls "$label")" \
            "$(medianOf cpus "$label")" "$(medianOf peaks "$label")"
        return
    fi
    [[ -f "$pdf" ]] && ink=$(inked "$pdf")
    pages=$(wc -w <<<"$ink")
    printf '%-34s %6s ms wall %6s ms CPU %4s MiB peak  %s pages %9s bytes\n' "$label" \
        "$(medianOf walls "$label")" "$(medianOf cpus "$label")" "$(medianOf peaks "$label")" \
        "$pages" "$(stat -c %s "$pdf" 2>/dev/null || echo 0)"
    if [[ $pages -eq 0 ]] || grep -qw 0 <<<"$ink"; then
        echo "  no PDF or an empty page (non-white pixels a page: ${ink:-none})" >&2
        blank=1
    fi
}

"$program" --write "$work/jewel-case.slxprj"
photoBytes=$("$program" --write-photos "$work/photos.slxprj")
glabels=""
command -v glabels-3-batch >/dev/null && glabels="$root/benchmarks/data/cd-label.glabels"
for ((i = 0; i < runs; i++)); do
    run "print_sheets, 1 sheet" "$work/one.pdf" "$program" "$work/jewel-case.slxprj" 1 "$work/one.pdf"
    run "print_sheets, photographs, 1 sheet" "$work/photos.pdf" "$program" "$work/photos.slxprj" 1 "$work/photos.pdf"
    run "print_sheets, open" "" "$program" --open "$work/jewel-case.slxprj"
    run "print_sheets, photographs, open" "" "$program" --open "$work/photos.slxprj"
    [[ -z "$glabels" ]] || run "glabels-3-batch, 1 sheet" "$work/g1.pdf" glabels-3-batch -o "$work/g1.pdf" "$glabels"
    run "print_sheets, 20 sheets" "$work/twenty.pdf" "$program" "$work/jewel-case.slxprj" 20 "$work/twenty.pdf"
    [[ -z "$glabels" ]] || run "glabels-3-batch, 20 sheets" "$work/g20.pdf" glabels-3-batch -s 20 -o "$work/g20.pdf" "$glabels"
done
uptime
for label in "${labels[@]}"; do
    report "$label"
done

# The goals of the photographs' sheet: processor time at most 1.2x the sheet without them,
# the PDF at most the photographs' JPEG bytes plus 1.2x that sheet's PDF, peak memory at most
# 1.5x glabels-3-batch's.
plain="print_sheets, 1 sheet" photo="print_sheets, photographs, 1 sheet"
echo "photographs' JPEG bytes: $photoBytes"
awk -v cp="$(medianOf cpus "$photo")" -v c="$(medianOf cpus "$plain")" \
    -v op="$(medianOf cpus "print_sheets, photographs, open")" -v o="$(medianOf cpus "print_sheets, open")" \
    -v sp="$(stat -c %s "${pdfs[$photo]}")" -v s="$(stat -c %s "${pdfs[$plain]}")" -v j="$photoBytes" \
    -v mp="$(medianOf peaks "$photo")" -v mg="${glabels:+$(medianOf peaks "glabels-3-batch, 1 sheet")}" \
    'BEGIN {
        printf "photographs: CPU %.2fx the sheet without them (goal 1.2x)\n", cp / c
        printf "photographs: open CPU %.2fx the project without them (goal 1.1x)\n", op / o
        printf "photographs: PDF %d bytes, %.2fx of (JPEG bytes + 1.2x the PDF without them) (goal 1x)\n", sp, sp / (j + 1.2 * s)
        if (mg > 0) printf "photographs: peak memory %.2fx glabels-3-batch'"'"'s (goal 1.5x)\n", mp / mg
    }'
exit "$blank"
