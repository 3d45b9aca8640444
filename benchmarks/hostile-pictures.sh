#!/usr/bin/env bash
# Opens, pastes or keeps each file make-hostile-pictures.py wrote, one process a file (so that
# each peak is the file's own), on a virtual display of its own: ".slxprj" files as projects
# (--open), "-clipboard.zip" files as the program's clipboard data (--paste), "insert-" files
# as a picture inserted or pasted from another program (--keep) and as the design page shows a
# picture kept as its bytes (--show). Prints the benchmark's line for each file and way, or
# what ended it (a time limit, a signal).
# Usage: hostile-pictures.sh FOLDER [benchmark program] [seconds a file, 120 by default]
set -uo pipefail
folder=${1:?usage: hostile-pictures.sh FOLDER [benchmark program] [seconds]}
here=$(cd "$(dirname "$0")" && pwd)
program=${2:-$here/../build/benchmarks/project_load_benchmark}
limit=${3:-120}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT INT TERM
sleep 1
run() {
    local line status
    line=$(DISPLAY=$display timeout "$limit" "$program" "$1" "$2" 2>/dev/null | tail -1)
    status=$?
    if [[ $status -eq 124 ]]; then
        line="$2: stopped after $limit s"
    elif [[ -z "$line" ]]; then
        line="$2: ended with status $status"
    fi
    echo "${1#--} ${line#"$folder"/}"
}
for file in "$folder"/*; do
    case "$(basename "$file")" in
    insert-*) run --keep "$file"; run --show "$file" ;;
    *-clipboard.zip) run --paste "$file" ;;
    *.slxprj) run --open "$file" ;;
    esac
done
