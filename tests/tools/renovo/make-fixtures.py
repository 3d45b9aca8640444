#!/usr/bin/env python3
"""Makes the fixtures of renovo_core_test in the folder given as the only argument.

Everything the tests check against comes from independent tools: checksums from Python's zlib and
hashlib, keys and signatures from openssl, archives from zip. Archives whose names zip would never
store ("../evil.txt", "/abs.txt") are made with a placeholder name of the same length and patched.
"""
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def pattern(size, seed=7):
    return bytes((i * 31 + seed) & 0xFF for i in range(size))


def index_crc(data):
    """The index checksum: the reflected CRC-32 table started from 0, no final inversion."""
    return (zlib.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF) & 0xFFFFFFFF


def run(*args, cwd=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_zip(out, name, members, src, stored=False):
    """zip of the given members of folder src (order kept), with -X so no extra attributes vary."""
    archive = os.path.join(out, "zip", name)
    os.makedirs(os.path.dirname(archive), exist_ok=True)
    run("zip", "-q", "-r", "-X", "-0" if stored else "-9", archive, *members, cwd=src)
    return archive


def patch(path, old, new):
    assert len(old) == len(new)
    with open(path, "rb") as f:
        data = f.read()
    assert data.count(old) == 2, (path, old)  # local header and directory
    write(path, data.replace(old, new))


def main():
    out = os.path.abspath(sys.argv[1])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    expected = []

    # Checksum samples: around the 1024-byte blocks of the file checksum and SHA-256's 64-byte blocks.
    samples = {
        "empty.bin": b"",
        "abc.txt": b"abc",
        "b1023.bin": pattern(1023),
        "b1024.bin": pattern(1024),
        "b1025.bin": pattern(1025),
        "b3000.bin": pattern(3000, 91),
        "b70000.bin": pattern(70000, 3),
    }
    for name, data in samples.items():
        write(os.path.join(out, "sums", name), data)
        expected.append(f"crc {name} {index_crc(data):08X}")
        expected.append(f"sha256 {name} {hashlib.sha256(data).hexdigest()}")

    # Keys: the index key, another key of the same kind, one too short and one of another kind.
    keys = os.path.join(out, "keys")
    os.makedirs(keys)
    for name, args in [("index", ["-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:3072"]),
                       ("other", ["-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"]),
                       ("short", ["-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"]),
                       ("ec", ["-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"])]:
        private = os.path.join(keys, name + ".key")
        run("openssl", "genpkey", *args, "-out", private)
        run("openssl", "pkey", "-in", private, "-pubout", "-out", os.path.join(keys, name + ".pub"))

    # Sources of the archives.
    src = os.path.join(out, "src")
    files = {
        "readme.txt": b"Read me.\r\n",
        "data.bin": pattern(5000),
        # Compressible and longer than the extractor's 64 KiB chunks, so inflation takes several rounds.
        "big.txt": b"".join(b"line %06d of a long text file\n" % i for i in range(12000)),
        "random.bin": random.Random(1).randbytes(200000),  # compressed data longer than one chunk too
        "sub/deeper/leaf.txt": b"leaf",
        "sub/other.txt": b"other",
        "good.txt": b"good",
        "bad.txt": b"This entry's data is damaged after packing.",
        "XX/evil.txt": b"evil",
        "..\\evil.txt": b"evil",
        "C:\\evil.txt": b"evil",
        "Xabs.txt": b"abs",
        "tool.dll": b"MZ new version of the tool " + pattern(2000, 5),
    }
    for name, data in files.items():
        write(os.path.join(src, name), data)

    make_zip(out, "stored.zip", ["readme.txt", "data.bin"], src, stored=True)
    make_zip(out, "deflated.zip", ["readme.txt", "big.txt", "random.bin"], src)
    make_zip(out, "nested.zip", ["sub", "readme.txt"], src)  # folders as entries of their own
    patch(make_zip(out, "dotdot.zip", ["good.txt", "XX/evil.txt"], src), b"XX/evil.txt", b"../evil.txt")
    make_zip(out, "backslash.zip", ["good.txt", "..\\evil.txt"], src)
    make_zip(out, "drive.zip", ["good.txt", "C:\\evil.txt"], src)
    patch(make_zip(out, "absolute.zip", ["good.txt", "Xabs.txt"], src), b"Xabs.txt", b"/abs.txt")

    # A stored entry whose data is changed after packing fails its CRC; it follows a good entry.
    badcrc = make_zip(out, "badcrc.zip", ["good.txt", "bad.txt"], src, stored=True)
    with open(badcrc, "rb") as f:
        data = bytearray(f.read())
    at = data.index(files["bad.txt"])
    data[at] ^= 0x20
    write(badcrc, bytes(data))

    deflated = os.path.join(out, "zip", "deflated.zip")
    with open(deflated, "rb") as f:
        data = f.read()
    write(os.path.join(out, "zip", "truncated.zip"), data[: len(data) // 2])
    # The directory claims half of big.txt's compressed data: the deflate stream ends early.
    short = bytearray(data)
    for signature, size_at in [(b"PK\x03\x04", 18), (b"PK\x01\x02", 20)]:
        at = 0
        while True:
            at = short.find(signature, at)
            if at < 0:
                break
            name_at = at + (30 if signature == b"PK\x03\x04" else 46)
            if short[name_at:name_at + 7] == b"big.txt":
                (size,) = struct.unpack_from("<I", short, at + size_at)
                struct.pack_into("<I", short, at + size_at, size // 2)
            at += 4
    write(os.path.join(out, "zip", "shortdata.zip"), bytes(short))
    write(os.path.join(out, "zip", "notzip.zip"), b"PK? no, this is plain text\n")

    # The package of one index entry, and a signed index naming it.
    package = make_zip(out, "tool.zip", ["tool.dll"], src)
    with open(package, "rb") as f:
        package_sha = hashlib.sha256(f.read()).hexdigest()
    expected.append(f"package tool.zip {package_sha}")
    expected.append(f"crc tool.dll {index_crc(files['tool.dll']):08X}")

    index = (
        "; update index of the tests\r\n"
        "[General]\r\nSections=1\r\nVersion=1.0\r\nUpdatesStore=http://127.0.0.1/updates/\r\n"
        f"[1]\r\nName=Tool\r\nSize={os.path.getsize(package)}\r\nFile=bin\\tool.dll\r\n"
        f"CRC={index_crc(files['tool.dll']):08X}\r\nSHA256={package_sha}\r\nDescription=The tool\r\n"
    ).encode()
    write(os.path.join(out, "index", "renovo.ini"), index)
    write(os.path.join(out, "index", "tampered.ini"), index.replace(b"Version=1.0", b"Version=1.1"))
    for key, sig in [("index", "renovo.ini.sig"), ("other", "other.sig")]:
        run("openssl", "dgst", "-sha256", "-sign", os.path.join(keys, key + ".key"),
            "-out", os.path.join(out, "index", sig), os.path.join(out, "index", "renovo.ini"))

    write(os.path.join(out, "expected.txt"), ("\n".join(expected) + "\n").encode())


if __name__ == "__main__":
    main()
