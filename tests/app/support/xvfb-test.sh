#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (1280x1024, 24 bits, 96 dpi). Xvfb picks a
# free display number itself (-displayfd), so that tests run in parallel never race for one.
# Without GLX: nothing here draws with OpenGL, and loading the software renderer into the
# server and into each toolkit program would cost about half a second of processor time per test.
set -euo pipefail
fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfb-test.XXXXXX")
mkfifo -m 600 "$fifo"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -extension GLX 4>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo"
if [[ -z "${display:-}" ]]; then
    echo "xvfb-test.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
