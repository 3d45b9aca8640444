#!/usr/bin/env python3
"""A local HTTP/1.1 peer for the network tests: serves canned responses, some broken on
purpose, written in pieces so that readers see split heads and bodies.

Prints the port it listens on (127.0.0.1, chosen by the system unless given) and serves until
killed. With --small-bodies the bodies are a few hundred bytes (for the fuzz corpus).
"""

import argparse
import socket
import socketserver
import sys
import time


def body_bytes(size, seed):
    """Deterministic bytes of every value, CR and LF included."""
    value = seed
    out = bytearray()
    for _ in range(size):
        value = (value * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((value >> 16) & 0xFF)
    return bytes(out)


def chunked(data, sizes, extensions=False):
    out = bytearray()
    at = 0
    index = 0
    while at < len(data):
        size = min(sizes[index % len(sizes)], len(data) - at)
        # Size and extension stay within the seven characters a size line may have.
        ext = b";x" if extensions and index % 2 else b""
        out += b"%x%s\r\n" % (size, ext) + data[at:at + size] + b"\r\n"
        at += size
        index += 1
    return bytes(out)


SMALL = "--small-bodies" in sys.argv
IDENTITY = body_bytes(300 if SMALL else 150000, 1)
LENGTH = body_bytes(301 if SMALL else 70001, 2)
CHUNKED = body_bytes(302 if SMALL else 90000, 3)
TEXT = b"210 Found exact matches, list follows (until terminating `.')\r\nrock 7d0bde0a Artist / Title\r\n.\r\n"

# path -> (pieces to send, seconds to wait between pieces)
RESPONSES = {
    "/identity": ([b"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n", IDENTITY], 0),
    "/length": ([b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(LENGTH), LENGTH], 0),
    "/chunked": ([b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                  chunked(CHUNKED, [1, 0x10, 0xFFF, 0x2000, 7], extensions=True) + b"0\r\n\r\n"], 0),
    "/cddb": ([b"HTTP/1.1 200 OK\r\nServer: test\r\nTransfer-Encoding: chunked\r\n\r\n",
               chunked(TEXT, [20]) + b"0\r\nX-Trailer: t\r\n\r\n"], 0),
    "/split": ([bytes([c]) for c in b"HTTP/1.1 200 OK\r\nX-Split: yes\r\n folded\r\nContent-Length: 5\r\n\r\n"]
               + [b"split"], 0.002),
    "/no-empty-line": ([b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"], 0),
    "/bad-chunk": ([b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nxyz\r\nworld\r\n0\r\n\r\n"], 0),
    "/long-chunk-line": ([b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", b"000000000005\r\nhello"], 0.05),
    "/cut-length": ([b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", b"only ten.."], 0),
    "/cut-chunked": ([b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", b"5\r\nhello\r\n10\r\nshort"], 0),
}


def echo_response(body):
    return [b"HTTP/1.1 201 Created here\r\nContent-Length: %d\r\n\r\n" % len(body), body]


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        received = b""
        while b"\r\n\r\n" not in received:
            data = conn.recv(4096)
            if not data:
                return
            received += data
        head, _, body = received.partition(b"\r\n\r\n")
        lines = head.split(b"\r\n")
        method, path, _ = lines[0].split(b" ", 2)
        length = 0
        for line in lines[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(body) < length:
            data = conn.recv(4096)
            if not data:
                break
            body += data
        if path == b"/echo":
            pieces, delay = echo_response(method + b" " + body), 0
        else:
            pieces, delay = RESPONSES.get(path.decode("latin-1"), ([b"HTTP/1.1 404 Not Found\r\n\r\n"], 0))
        for piece in pieces:
            conn.sendall(piece)
            if delay:
                time.sleep(delay)
        conn.shutdown(socket.SHUT_WR)
        # Let the client read everything before the socket goes.
        conn.settimeout(5)
        try:
            while conn.recv(4096):
                pass
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--small-bodies", action="store_true", help="a few hundred bytes per body (fuzz corpus)")
    args = parser.parse_args()
    with Server(("127.0.0.1", args.port), Handler) as server:
        print(server.server_address[1], flush=True)
        server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
