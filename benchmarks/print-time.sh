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
# The photographs' sheet is printed into PostScript and SVG as well, as the print dialog writes
# them, and so is that sheet with a half transparent logo over each photograph and a shadow
# under each title (print_sheets --write-logos) in all three formats, each against its PDF;
# their pages are rendered by Ghostscript and librsvg for the ink check, and the longest
# stretch between the decode watch's checks is reported for each. PRINT_SHEETS_BEFORE names
# another build's print_sheets (the tree before a change) whose prints of these run by turns
# beside them, labelled "before".
# Then the floor of the PostScript and SVG prints (print_sheets --plain): a plain cairo program
# that draws the same JPEG pictures at the same places, each decoded by libjpeg at the largest
# reduction covering its place at the surface's fallback resolution with its bytes attached,
# into each format's surface as the print dialog's file printer makes it, after loading the
# same project. It runs on the photographs' sheet and on a booklet page of phone photographs
# (PRINT_BOOKLET_PHOTOS of 4000 x 3000 pixels, 40 unless set; made by print_sheets
# --write-phone-photos and --build-booklet), the program and the floor by turns
# (PRINT_FLOOR_RUNS rounds, 3 unless set): medians of the processor time and the peak memory,
# then callgrind's instructions of a whole run of each and of the open alone
# (print_sheets --open), whose difference is the print alone (PRINT_CALLGRIND=0 leaves them
# out; the booklet's take several minutes each), and the ratios. A print past 1 GiB of a
# sheet whose PDF stays under 512 MiB is named. PRINT_FLOOR=0 leaves the floor out.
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
before=${PRINT_SHEETS_BEFORE:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" LC_ALL=C.UTF-8

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }

# inked FILE: the non-white pixels of each page (rendered at 20 ppi), space-separated; a PDF's
# pages by poppler, a PostScript file's by Ghostscript, an SVG file's one page by librsvg.
inked() {
    local file=$1 pages page
    rm -f "$work"/page*.pgm
    case $file in
    *.ps) gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r20 -sOutputFile="$work/page-%03d.pgm" "$file" ;;
    *.svg) rsvg-convert --unlimited -d 20 -p 20 -b white -o "$work/page.png" "$file" &&
        convert "$work/page.png" -colorspace Gray "$work/page-001.pgm" ;;
    *)
        pages=$(pdfinfo "$file" 2>/dev/null | awk '/^Pages:/ {print $2}')
        for ((page = 1; page <= ${pages:-0}; page++)); do
            pdftoppm -r 20 -gray -f "$page" -l "$page" -singlefile "$file" "$work/page"
            mv "$work/page.pgm" "$work/page-$(printf %03d "$page").pgm"
        done ;;
    esac
    for page in "$work"/page-*.pgm; do
        [[ -f "$page" ]] || continue
        python3 - "$page" <<'EOF'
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
        echo "  no file or an empty page (non-white pixels a page: ${ink:-none})" >&2
        blank=1
    fi
}

"$program" --write "$work/jewel-case.slxprj"
photoBytes=$("$program" --write-photos "$work/photos.slxprj")
"$program" --write-logos "$work/logos.slxprj" >/dev/null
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
    for format in ps svg; do
        run "print_sheets, photographs, $format" "$work/photos.$format" "$program" "$work/photos.slxprj" 1 "$work/photos.$format"
        [[ -z "$before" ]] || run "before: photographs, $format" "$work/before-photos.$format" "$before" "$work/photos.slxprj" 1 "$work/before-photos.$format"
    done
    for format in pdf ps svg; do
        run "print_sheets, logos, $format" "$work/logos.$format" "$program" "$work/logos.slxprj" 1 "$work/logos.$format"
        [[ -z "$before" ]] || run "before: logos, $format" "$work/before-logos.$format" "$before" "$work/logos.slxprj" 1 "$work/before-logos.$format"
    done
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

# Each format against the PDF of the same sheet (which decodes nothing: the floor), and against
# the same print before the change when there is one.
for sheet in photographs logos; do
    pdf="print_sheets, photographs, 1 sheet"
    [[ $sheet == logos ]] && pdf="print_sheets, logos, pdf"
    for format in ps svg; do
        label="print_sheets, $sheet, $format"
        awk -v s="$sheet" -v f="$format" -v c="$(medianOf cpus "$label")" -v cp="$(medianOf cpus "$pdf")" \
            -v m="$(medianOf peaks "$label")" -v mp="$(medianOf peaks "$pdf")" \
            'BEGIN { printf "%s, %s: CPU %.2fx the PDF'"'"'s, peak memory %.2fx\n", s, f, c / cp, m / mp }'
        if [[ -n "$before" ]]; then
            awk -v s="$sheet" -v f="$format" -v c="$(medianOf cpus "$label")" \
                -v cb="$(medianOf cpus "before: $sheet, $format")" -v m="$(medianOf peaks "$label")" \
                -v mb="$(medianOf peaks "before: $sheet, $format")" \
                'BEGIN { printf "%s, %s: CPU %.2fx before, peak memory %.2fx\n", s, f, c / cb, m / mb }'
        fi
    done
done
# The floor: the program's print of each format beside the plain cairo program's.
if [[ "${PRINT_FLOOR:-1}" != 0 ]]; then
    mkdir -p "$work/phone"
    "$program" --write-phone-photos "$work/phone" "${PRINT_BOOKLET_PHOTOS:-40}"
    "$program" --build-booklet "$work/booklet.slxprj" "$work"/phone/*.jpg
    rm -rf "$work/phone"
    floorSheets=(photos booklet)
    for ((i = 0; i < ${PRINT_FLOOR_RUNS:-3}; i++)); do
        for sheet in "${floorSheets[@]}"; do
            for format in pdf ps svg; do
                run "ours: $sheet, $format" "$work/ours-$sheet.$format" "$program" "$work/$sheet.slxprj" 1 "$work/ours-$sheet.$format"
                run "floor: $sheet, $format" "$work/floor-$sheet.$format" "$program" --plain "$work/$sheet.slxprj" "$work/floor-$sheet.$format"
            done
        done
    done
    echo "load: $(uptime)"
    for sheet in "${floorSheets[@]}"; do
        for format in pdf ps svg; do
            for who in ours floor; do
                report "$who: $sheet, $format"
            done
            awk -v s="$sheet" -v f="$format" \
                -v c="$(medianOf cpus "ours: $sheet, $format")" -v cf="$(medianOf cpus "floor: $sheet, $format")" \
                -v m="$(medianOf peaks "ours: $sheet, $format")" -v mf="$(medianOf peaks "floor: $sheet, $format")" \
                'BEGIN { printf "%s, %s: CPU %.2fx the floor'"'"'s, peak memory %.2fx (goal 1.5x)\n", s, f, c / cf, m / mf }'
        done
        # No print past 1 GiB where the PDF stays under 512 MiB, unless the floor's does too.
        pdfPeak=$(medianOf peaks "ours: $sheet, pdf")
        for format in ps svg; do
            peak=$(medianOf peaks "ours: $sheet, $format")
            if ((pdfPeak < 512 && peak > 1024)); then
                echo "$sheet, $format: peak $peak MiB past 1 GiB, the PDF's $pdfPeak MiB; the floor's $(medianOf peaks "floor: $sheet, $format") MiB"
            fi
        done
    done
    if [[ "${PRINT_CALLGRIND:-1}" != 0 ]]; then
        # instructions COMMAND...: callgrind's count of a whole run.
        instructions() {
            valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
                awk '/Collected :/ {print $4}'
        }
        for sheet in "${floorSheets[@]}"; do
            open=$(instructions "$program" --open "$work/$sheet.slxprj")
            for format in pdf ps svg; do
                ours=$(instructions "$program" "$work/$sheet.slxprj" 1 "$work/ours-$sheet.$format")
                floor=$(instructions "$program" --plain "$work/$sheet.slxprj" "$work/floor-$sheet.$format")
                awk -v s="$sheet" -v f="$format" -v o="$ours" -v p="$floor" -v b="$open" \
                    'BEGIN { printf "%s, %s: instructions %.0f M, the floor %.0f M, the open alone %.0f M: a whole run %.2fx the floor'"'"'s, the print alone %.2fx (goal 1.5x)\n", s, f, o / 1e6, p / 1e6, b / 1e6, o / p, (o - b) / (p - b) }'
            done
        done
        echo "load: $(uptime)"
    fi
fi

# The longest a decode went without a check of its watch (its status window's Cancel waits as
# long), each picture decoded under a watch of its own.
for sheet in photos logos; do
    for format in pdf ps svg; do
        printf '%s, %s: ' "$sheet" "$format"
        "$program" --watched "$work/$sheet.slxprj" "$work/watched.$format"
    done
done
exit "$blank"
