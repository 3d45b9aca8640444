#!/usr/bin/env bash
# Measures the start-up of Vantrel2009 to its main window on a virtual display, several runs
# each with a fresh home folder, and reports the median; for comparison the same for
# glabels-3 (installed here from Debian when it is missing).
#
#   bash benchmarks/startup-time.sh [runs] [build folder]
#
# Three figures: Vantrel2009 with its splash wait as shipped (2 s), Vantrel2009 without the
# splash wait (the program's own work), and glabels-3. Time runs from the start of the
# process until its main window is mapped (build/benchmarks/wait_for_window waits for the
# display's map event). Memory is the resident set (VmRSS) and its peak (VmHWM) read from
# /proc once the main window has been mapped for a while (STARTUP_SETTLE_MS, 1000 by
# default), so that its first drawing is done.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${2:-$root/build}
settle_ms=${STARTUP_SETTLE_MS:-1000}
program="$build/stage/bin/Vantrel2009"
waiter="$build/benchmarks/wait_for_window"
for file in "$program" "$waiter"; do
    [[ -x "$file" ]] || { echo "No $file: build first (scripts/build.sh Vantrel2009 benchmarks)." >&2; exit 1; }
done

if [[ -z "${STARTUP_TIME_ON_DISPLAY:-}" ]]; then
    source "$root/benchmarks/ensure-glabels.sh"
    ensure_glabels Vantrel2009
    STARTUP_TIME_ON_DISPLAY=1 exec "$root/tests/app/support/xvfb-test.sh" bash "$0" "$runs" "$build"
fi

now_ms() { date +%s%3N; }

# True while the process runs (an ended child stays a zombie until it is waited for).
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }

# Prints a memory field of /proc/<pid>/status in KiB.
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status" 2>/dev/null; }

# Starts the command once with a fresh home folder; prints the milliseconds to its mapped
# window, then the resident set and its peak in KiB, or "timeout".
run_once() {
    local pattern=$1; shift
    local home start pid ms
    home=$(mktemp -d)
    start=$(now_ms)
    env HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= LC_ALL=C.UTF-8 "$@" \
        >"$home/output" 2>&1 &
    pid=$!
    ms=$("$waiter" "$pattern" "$start" "$pid" || true)
    [[ "$ms" =~ ^[0-9]+$ ]] || ms=timeout
    if [[ "$ms" != timeout ]]; then
        sleep "$(awk -v ms="$settle_ms" 'BEGIN {print ms / 1000}')"
        ms="$ms $(status_kib "$pid" VmRSS) $(status_kib "$pid" VmHWM)"
    fi
    local status=0
    if running "$pid"; then
        [[ "$ms" == timeout ]] && { echo "$*: no window within 60 s"; tail -5 "$home/output"; } >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    else
        wait "$pid" 2>/dev/null || status=$?
        { echo "$*: ended with status $status before its window was mapped"; tail -5 "$home/output"; } >&2
    fi
    rm -rf "$home"
    echo "$ms"
}

# The main window's title is the product name followed by the project's name in brackets.
title='^Tormelin Vantrel 2009 \[.*\]$'
labels=("Vantrel2009 (splash wait 2 s)" "Vantrel2009 (no splash wait)")
patterns=("$title" "$title")
command0=(env VANTREL2009_SPLASH_MS=2000 "$program")
command1=(env VANTREL2009_SPLASH_MS=0 "$program")
if command -v glabels-3 >/dev/null; then
    labels+=("glabels-3")
    patterns+=('gLabels')
    command2=(glabels-3)
fi

# The programs take turns in each round, so that a change of the machine's load falls on all.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((i = 0; i < runs; i++)); do
    for k in "${!labels[@]}"; do
        declare -n command="command$k"
        echo "$k $(run_once "${patterns[$k]}" "${command[@]}")" >>"$results"
    done
done

for k in "${!labels[@]}"; do
    if grep -q "^$k timeout" "$results"; then
        echo "${labels[$k]}: no window within 60 s" >&2
        continue
    fi
    column() { awk -v k="$k" -v c="$1" '$1 == k {print $c}' "$results"; }
    printf '%-30s median %5d ms   RSS %4d MiB   peak %4d MiB   runs: %s\n' "${labels[$k]}" \
        "$(column 2 | median)" $(( $(column 3 | median) / 1024 )) \
        $(( $(column 4 | median) / 1024 )) "$(column 2 | tr '\n' ' ')"
done
