#!/usr/bin/env python3
"""A local name server for the name-resolution tests (UDP on 127.0.0.1, IPv4 answers only).

Prints its port and serves until killed:
  slow.test -> 10.1.2.3, answered after 300 ms
  held.test -> 10.1.2.4, answered when the datagram "release" comes (or after 20 s)
  fast.test -> 10.9.8.7
  anything else -> "no such name"
"""

import socket
import struct
import sys
import threading

HELD = None
ANSWERS = {"slow.test": ("10.1.2.3", 0.3), "held.test": ("10.1.2.4", HELD), "fast.test": ("10.9.8.7", 0.0)}
HELD_LIMIT = 20.0


def parse_name(packet, at):
    labels = []
    while packet[at] != 0:
        length = packet[at]
        labels.append(packet[at + 1:at + 1 + length].decode("ascii", "replace"))
        at += 1 + length
    return ".".join(labels).lower(), at + 1


def reply(query):
    ident, _flags, qdcount = struct.unpack(">HHH", query[:6])
    name, end = parse_name(query, 12)
    qtype, _qclass = struct.unpack(">HH", query[end:end + 4])
    question = query[12:end + 4]
    found = ANSWERS.get(name)
    if found and qtype == 1:
        address, delay = found
        answer = struct.pack(">HHHIH", 0xC00C, 1, 1, 60, 4) + socket.inet_aton(address)
        return struct.pack(">HHHHHH", ident, 0x8180, qdcount, 1, 0, 0) + question + answer, delay
    return struct.pack(">HHHHHH", ident, 0x8183, qdcount, 0, 0, 0) + question, 0.0


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind(("127.0.0.1", 0))
    print(server.getsockname()[1], flush=True)
    held = []
    while True:
        query, peer = server.recvfrom(4096)
        if query == b"release":
            for timer in held:
                timer.cancel()
                timer.function(*timer.args)
            held = []
            continue
        try:
            packet, delay = reply(query)
        except (IndexError, struct.error):
            continue
        timer = threading.Timer(HELD_LIMIT if delay is HELD else delay, server.sendto, (packet, peer))
        if delay is HELD:
            held.append(timer)
        timer.start()


if __name__ == "__main__":
    sys.exit(main())
