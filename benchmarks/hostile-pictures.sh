#!/usr/bin/env bash
# Opens, pastes or takes in each file make-hostile-pictures.py wrote, one process a file and
# way (so that each peak is the file's own), on a virtual display of its own: ".slxprj" files
# as projects (--open), "-clipboard.zip" files as the program's clipboard data (--paste), and
# "insert-" files in every way a picture from outside is decoded: kept as Insert > Image or a
# paste keeps it (--keep), fitted into a design as Insert > Image fits a larger one (--fit),
# shown as the design page shows a picture kept as its bytes (--show), checked at the largest
# reduction as a picture taken in is (--reduce) and previewed as a picture chooser previews it
# (--preview). Prints the benchmark's line for each file and way, or what ended it (a time
# limit, a signal), then a table of the longest stretch between two checks of the decode watch
# for every file and way (and, after the slash, the longest before the first check or after
# the last).
# Usage: hostile-pictures.sh FOLDER [benchmark program] [seconds a file, 120 by default]
# PICTURES='insert-tiff-*' takes only the files of that pattern.
set -uo pipefail
folder=${1:?usage: hostile-pictures.sh FOLDER [benchmark program] [seconds]}
here=$(cd "$(dirname "$0")" && pwd)
program=${2:-$here/../build/benchmarks/project_load_benchmark}
limit=${3:-120}
pattern=${PICTURES:-*}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
trap 'exit 1' INT TERM
sleep 1
ways=(keep fit show reduce preview)
declare -A stretches
run() {
    local line status name
    line=$(DISPLAY=$display timeout "$limit" "$program" "$1" "$2" 2>/dev/null | tail -1)
    status=$?
    if [[ $status -eq 124 ]]; then
        line="$2: stopped after $limit s"
    elif [[ -z "$line" ]]; then
        line="$2: ended with status $status"
    fi
    echo "${1#--} ${line#"$folder"/}"
    name=$(basename "$2")
    if [[ $line =~ unwatched\ ([0-9]+)\ ms,\ ([0-9]+)\ /\ ([0-9]+)\ ms ]]; then
        local ends=${BASH_REMATCH[2]}
        ((BASH_REMATCH[3] > ends)) && ends=${BASH_REMATCH[3]}
        stretches[$name,${1#--}]="${BASH_REMATCH[1]} / $ends"
    elif [[ $line == *"stopped after"* || $line == *"ended with"* ]]; then
        stretches[$name,${1#--}]="${line##*: }"
    else
        stretches[$name,${1#--}]="-"
    fi
}
for file in "$folder"/$pattern; do
    case "$(basename "$file")" in
    insert-*) for way in "${ways[@]}"; do run "--$way" "$file"; done ;;
    *-clipboard.zip) run --paste "$file" ;;
    *.slxprj) run --open "$file" ;;
    esac
done
echo
echo "Longest stretch between checks / before the first or after the last, ms (- none timed):"
printf '| file | %s |\n' "$(IFS='|'; echo "${ways[*]}" | sed 's/|/ | /g') | open or paste"
printf '|---|---|---|---|---|---|---|\n'
for file in "$folder"/$pattern; do
    name=$(basename "$file")
    case "$name" in
    insert-*)
        row="| $name |"
        for way in "${ways[@]}"; do row+=" ${stretches[$name,$way]:-} |"; done
        echo "$row |"
        ;;
    *-clipboard.zip) echo "| $name | | | | | | ${stretches[$name,paste]:-} |" ;;
    *.slxprj) echo "| $name | | | | | | ${stretches[$name,open]:-} |" ;;
    esac
done
