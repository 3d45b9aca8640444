#!/usr/bin/env bash
# Measures the start-up of Vantrel2009 to its main window on a virtual display, several runs
# each with a fresh home folder, and reports the median; for comparison the same for
# glabels-3 (installed here from Debian when it is missing).
#
#   bash benchmarks/startup-time.sh [runs] [build folder]
#
# Three figures: Vantrel2009 with its splash wait as shipped (2 s), Vantrel2009 without the
# splash wait (the program's own work), and glabels-3. Time runs from the start of the
# process until its main window is mapped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${2:-$root/build}
program="$build/stage/bin/Vantrel2009"
[[ -x "$program" ]] || { echo "No $program: build first (scripts/build.sh)." >&2; exit 1; }

if [[ -z "${STARTUP_TIME_ON_DISPLAY:-}" ]]; then
    source "$root/benchmarks/ensure-glabels.sh"
    ensure_glabels Vantrel2009
    STARTUP_TIME_ON_DISPLAY=1 exec "$root/tests/app/support/xvfb-test.sh" bash "$0" "$runs" "$build"
fi

now_ms() { date +%s%3N; }

# Waits until a mapped window whose name matches the pattern exists; prints the milliseconds.
wait_for_window() {
    local pattern=$1 start=$2 deadline=$(( $2 + 60000 ))
    while (( $(now_ms) < deadline )); do
        if xwininfo -root -tree 2>/dev/null | grep -E -q "$pattern"; then
            local id
            id=$(xwininfo -root -tree | grep -E "$pattern" | head -1 | awk '{print $1}')
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo $(( $(now_ms) - start ))
                return 0
            fi
        fi
        sleep 0.005
    done
    echo "timeout"
    return 1
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }

measure() {
    local label=$1 pattern=$2; shift 2
    local times=()
    for ((i = 0; i < runs; i++)); do
        local home
        home=$(mktemp -d)
        local start
        start=$(now_ms)
        env HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= LC_ALL=C.UTF-8 "$@" \
            >/dev/null 2>&1 &
        local pid=$!
        local ms
        ms=$(wait_for_window "$pattern" "$start" || true)
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        rm -rf "$home"
        [[ "$ms" == timeout ]] && { echo "$label: no window within 60 s" >&2; return; }
        times+=("$ms")
    done
    printf '%-36s median %5d ms   runs: %s\n' "$label" "$(printf '%s\n' "${times[@]}" | median)" "${times[*]}"
}

measure "Vantrel2009 (splash wait 2 s)" '"[^"]* - Tormelin Vantrel 2009"' \
    env VANTREL2009_SPLASH_MS=2000 "$program"
measure "Vantrel2009 (no splash wait)" '"[^"]* - Tormelin Vantrel 2009"' \
    env VANTREL2009_SPLASH_MS=0 "$program"
if command -v glabels-3 >/dev/null; then
    measure "glabels-3" '"[^"]*gLabels[^"]*"' glabels-3
fi
