#!/usr/bin/env bash
# Measures the start-up of Vantrel2009 to its main window on virtual displays, several runs
# each with a fresh home folder, and reports the median; for comparison the same for
# glabels-3 (installed here from Debian when it is missing).
#
#   bash benchmarks/startup-time.sh [runs] [build folder]
#
# Two displays: one without a window manager and one with openbox. On each, Vantrel2009
# without the splash wait (the program's own work), with the benchmark project named on the
# command line (the large project of build/benchmarks/project_load_benchmark, written once
# with --write) and glabels-3; on the first also Vantrel2009 with its splash wait as shipped
# (2 s). Time runs from the start of the process until its main window is viewable
# (build/benchmarks/wait_for_window waits for the display's map events; under openbox the
# window's frame must be mapped too). Memory is the resident set (VmRSS) and its peak (VmHWM)
# read from /proc once the main window has been viewable for a while (STARTUP_SETTLE_MS, 1000
# by default), so that its first drawing is done.
#
# Then, unless STARTUP_CALLGRIND=0, the instructions of a whole run of Vantrel2009 (no splash
# wait, closed as soon as its window is up) without and with the benchmark project, counted
# by callgrind: they do not move with the machine's load. The load average is printed before
# and after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${2:-$root/build}
settle_ms=${STARTUP_SETTLE_MS:-1000}
program="$build/stage/bin/Vantrel2009"
waiter="$build/benchmarks/wait_for_window"
writer="$build/benchmarks/project_load_benchmark"
for file in "$program" "$waiter" "$writer"; do
    [[ -x "$file" ]] || { echo "No $file: build first (scripts/build.sh Vantrel2009 benchmarks)." >&2; exit 1; }
done

if [[ -z "${STARTUP_TIME_ON_DISPLAY:-}" ]]; then
    source "$root/benchmarks/ensure-glabels.sh"
    ensure_glabels Vantrel2009
    # One display inside the other: the outer stays without a window manager.
    xvfb="$root/tests/app/support/xvfb-test.sh"
    STARTUP_TIME_ON_DISPLAY=1 exec "$xvfb" bash -c \
        'export STARTUP_PLAIN_DISPLAY=$DISPLAY; exec "$0" bash "$@"' \
        "$xvfb" "$0" "$runs" "$build"
fi

plain=$STARTUP_PLAIN_DISPLAY
managed=$DISPLAY
work=$(mktemp -d)
wm_pid=
cleanup() {
    [[ -n "$wm_pid" ]] && { kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# openbox on the second display; ready once it announces itself on the root window.
mkdir -p "$work/openbox-home"
HOME="$work/openbox-home" DISPLAY="$managed" openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for ((i = 0; i < 200; i++)); do
    DISPLAY="$managed" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

project="$work/benchmark.slxprj"
DISPLAY="$plain" "$writer" --write "$project" >/dev/null 2>&1 \
    || { echo "project_load_benchmark --write failed" >&2; exit 1; }

now_ms() { date +%s%3N; }

# True while the process runs (an ended child stays a zombie until it is waited for).
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }

# Prints a memory field of /proc/<pid>/status in KiB.
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status" 2>/dev/null; }

# Starts the command once on a display with a fresh home folder; prints the milliseconds to
# its viewable window, then the resident set and its peak in KiB, or "timeout".
run_once() {
    local display=$1 pattern=$2; shift 2
    local home start pid ms
    home=$(mktemp -d)
    start=$(now_ms)
    env DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= \
        LC_ALL=C.UTF-8 "$@" >"$home/output" 2>&1 &
    pid=$!
    ms=$(DISPLAY="$display" "$waiter" "$pattern" "$start" "$pid" || true)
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
labels=() patterns=() displays=()
add() {
    local k=${#labels[@]}
    labels+=("$1") displays+=("$2") patterns+=("$3")
    shift 3
    declare -g -a "command$k"
    declare -n command="command$k"
    command=("$@")
}
add "Vantrel2009 (splash wait 2 s)" "$plain" "$title" env VANTREL2009_SPLASH_MS=2000 "$program"
for wm in none openbox; do
    display=$plain
    [[ $wm == openbox ]] && display=$managed
    add "Vantrel2009, $wm" "$display" "$title" env VANTREL2009_SPLASH_MS=0 "$program"
    add "Vantrel2009 + project, $wm" "$display" "$title" \
        env VANTREL2009_SPLASH_MS=0 "$program" "$project"
    if command -v glabels-3 >/dev/null; then
        add "glabels-3, $wm" "$display" 'gLabels' glabels-3
    fi
done

# The programs take turns in each round, so that a change of the machine's load falls on all.
results="$work/results"
for ((i = 0; i < runs; i++)); do
    for k in "${!labels[@]}"; do
        declare -n command="command$k"
        echo "$k $(run_once "${displays[$k]}" "${patterns[$k]}" "${command[@]}")" >>"$results"
    done
done

for k in "${!labels[@]}"; do
    if grep -q "^$k timeout" "$results"; then
        echo "${labels[$k]}: no window within 60 s" >&2
        continue
    fi
    column() { awk -v k="$k" -v c="$1" '$1 == k {print $c}' "$results"; }
    printf '%-32s median %5d ms   RSS %4d MiB   peak %4d MiB   runs: %s\n' "${labels[$k]}" \
        "$(column 2 | median)" $(( $(column 3 | median) / 1024 )) \
        $(( $(column 4 | median) / 1024 )) "$(column 2 | tr '\n' ' ')"
done

# Instructions of a whole run, without and with the project, on the display without a
# window manager.
instructions() {
    local home out
    home=$(mktemp -d)
    out="$home/callgrind.out"
    env DISPLAY="$plain" HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= \
        LC_ALL=C.UTF-8 VANTREL2009_SPLASH_MS=0 VANTREL2009_CLOSE_AFTER_MS=0 \
        valgrind --tool=callgrind --callgrind-out-file="$out" "$program" "$@" \
        >"$home/output" 2>&1 || true
    awk '/^(summary|totals):/ {print $2; exit}' "$out" 2>/dev/null
    rm -rf "$home"
}
if [[ "${STARTUP_CALLGRIND:-1}" != 0 ]] && command -v valgrind >/dev/null; then
    bare=$(instructions)
    opened=$(instructions "$project")
    if [[ -n "$bare" && -n "$opened" ]]; then
        awk -v a="$bare" -v b="$opened" 'BEGIN {
            printf "instructions (callgrind): start %.3f G, with the project %.3f G, ratio %.2f\n",
                a / 1e9, b / 1e9, b / a }'
    else
        echo "callgrind gave no count" >&2
    fi
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
