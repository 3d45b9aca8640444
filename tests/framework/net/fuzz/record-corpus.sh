#!/usr/bin/env bash
# Records the responses of the test peer (../data/http_peer.py) byte for byte with socat, as
# the seed corpus of the HTTP response fuzzer, and adds a few hand-made responses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
corpus="$here/corpus"
mkdir -p "$corpus"

port_file=$(mktemp)
python3 "$here/../data/http_peer.py" --small-bodies >"$port_file" &
peer=$!
trap 'kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true; rm -f "$port_file"' EXIT
for _ in $(seq 50); do
    [[ -s "$port_file" ]] && break
    sleep 0.1
done
port=$(head -n1 "$port_file")

for path in identity length chunked cddb split no-empty-line bad-chunk long-chunk-line cut-length cut-chunked missing; do
    printf 'GET /%s HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$path" "$port" \
        | socat -t 5 - "TCP:127.0.0.1:$port" >"$corpus/$path.http"
done
printf 'POST /echo HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody' "$port" \
    | socat -t 5 - "TCP:127.0.0.1:$port" >"$corpus/echo.http"

printf 'HTTP/1.1 200\r\n\r\n' >"$corpus/status-only.http"
printf 'HTTP/1.1 200 OK\r\n early\r\nA: 1\r\n\tmore\r\na:2\r\nContent-Length: 3\r\n\r\nabc' >"$corpus/fields.http"
printf 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nabc\r\n0\r\n\r\n' >"$corpus/extension.http"
echo "recorded $(ls "$corpus" | wc -l) responses in $corpus"
