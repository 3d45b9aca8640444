#!/usr/bin/env python3
"""Runs a command beside a local update server for the live updater's tests.

    update-site.py <site folder> <fake program .exe> -- <command...>

Binds an HTTP and an HTTPS server (self-signed, so clients must refuse it) on 127.0.0.1, builds
the site for their ports in <site folder> (keys, signed indexes, packages made with zip), serves
it while the command runs and answers with the command's exit code. The command gets
RENOVO_TEST_SITE (the folder, as a Wine path), RENOVO_TEST_SERVER and RENOVO_TEST_TLS_SERVER.

Paths served, below the site folder:
  /files/<path>   the file
  /stall/<path>   status, headers and the first half of the file, then nothing
  /cut/<path>     status, headers with the whole length and the first half of the file, then the
                  connection is closed
  /silent/<path>  nothing at all: the request is read and never answered
  /slow/<path>    the file in pieces of 256 bytes every 100 ms
"""
import hashlib
import http.server
import os
import shutil
import socket
import ssl
import subprocess
import sys
import threading
import time
import zlib

STOP = threading.Event()
ROOT = None


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(*args, cwd=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def index_crc(data):
    """The index checksum: the reflected CRC-32 table started from 0, no final inversion."""
    return "%08X" % ((zlib.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF) & 0xFFFFFFFF)


def make_zip(archive, src, *members):
    os.makedirs(os.path.dirname(archive), exist_ok=True)
    if os.path.exists(archive):
        os.remove(archive)
    run("zip", "-q", "-X", "-9", archive, *members, cwd=src)
    return archive


def build_site(site, fake_program, port, tls_port):
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    keys = os.path.join(site, "keys")
    os.makedirs(keys)
    for name in ("index", "other"):
        private = os.path.join(keys, name + ".key")
        run("openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", private)
        run("openssl", "pkey", "-in", private, "-pubout", "-out", os.path.join(keys, name + ".pub"))
    tls = os.path.join(site, "tls")
    os.makedirs(tls)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
        "-keyout", os.path.join(tls, "key.pem"), "-out", os.path.join(tls, "cert.pem"))

    # The installed program folder's files, and their new versions.
    old_tool = b"MZ old version of the tool\r\n"
    new_tool = b"MZ new version of the tool " + bytes((i * 7 + 3) & 0xFF for i in range(3000))
    readme = b"Read me: this file is current.\r\n"
    write(os.path.join(site, "installed", "bin", "tool.dll"), old_tool)
    write(os.path.join(site, "installed", "readme.txt"), readme)
    src = os.path.join(site, "src")
    write(os.path.join(src, "tool.dll"), new_tool)
    write(os.path.join(src, "helper.exe"), read(fake_program))
    write(os.path.join(src, "readme.txt"), readme)
    write(os.path.join(src, "XX", "evil.txt"), b"evil")
    write(os.path.join(src, "sub", "readme.txt"), b"a file in a folder of the package")

    packages = os.path.join(site, "packages")
    tool_zip = make_zip(os.path.join(packages, "tool.zip"), src, "tool.dll")
    helper_zip = make_zip(os.path.join(packages, "helper.zip"), src, "helper.exe")
    make_zip(os.path.join(packages, "readme.zip"), src, "readme.txt")
    # The tool with a folder of its own beside it; the store has no package for "gone".
    nested_zip = make_zip(os.path.join(site, "nested", "tool.zip"), src, "tool.dll", "sub/readme.txt")
    # A package with the right file and an entry that climbs out of the folder ("XX/" patched to "../").
    evil_zip = make_zip(os.path.join(site, "evil", "tool.zip"), src, "tool.dll", "XX/evil.txt")
    data = read(evil_zip)
    assert data.count(b"XX/evil.txt") == 2
    write(evil_zip, data.replace(b"XX/evil.txt", b"../evil.txt"))

    def sha(path):
        return hashlib.sha256(read(path)).hexdigest()

    base = f"http://127.0.0.1:{port}"
    tool = {"Name": "Tool", "Size": os.path.getsize(tool_zip), "File": "bin\\tool.dll",
            "CRC": index_crc(new_tool), "SHA256": sha(tool_zip), "Description": "The tool library"}
    helper = {"Name": "Helper", "Size": os.path.getsize(helper_zip), "File": "helper.exe", "Action": "execute",
              "CRC": index_crc(read(fake_program)), "SHA256": sha(helper_zip), "Description": "A helper program"}
    current = {"Name": "Readme", "Size": 100, "File": "readme.txt", "CRC": index_crc(readme),
               "SHA256": sha(os.path.join(packages, "readme.zip"))}

    def index(name, entries, store=f"{base}/files/packages/", version="1.0", key="index", sections=None):
        lines = ["; test index " + name, "[General]", f"Sections={len(entries) if sections is None else sections}",
                 f"Version={version}", f"UpdatesStore={store}"]
        for number, entry in enumerate(entries, 1):
            lines.append(f"[{number}]")
            lines += [f"{k}={v}" for k, v in entry.items()]
        signed(name, ("\r\n".join(lines) + "\r\n").encode(), key)

    def signed(name, data, key="index"):
        path = os.path.join(site, "index", name, "renovo.ini")
        write(path, data)
        if key:
            run("openssl", "dgst", "-sha256", "-sign", os.path.join(keys, key + ".key"), "-out", path + ".sig", path)

    index("good", [tool, helper, current])
    index("blankversion", [tool], version="  1.0 ")
    index("newversion", [tool], version="1.1")
    index("empty", [tool], sections=0)
    index("uptodate", [current])
    index("badsig", [tool], key="other")
    index("nosig", [tool], key=None)
    index("badsha", [dict(tool, SHA256=hashlib.sha256(b"another package").hexdigest())])
    index("badcrc", [dict(tool, CRC="0BADC0DE")])
    index("unsafefile", [dict(tool, File="..\\tool.dll")])
    index("unsafezip", [dict(tool, Size=os.path.getsize(evil_zip), SHA256=sha(evil_zip))], store=f"{base}/files/evil/")
    index("stall", [tool], store=f"{base}/stall/packages/")
    index("cut", [tool], store=f"{base}/cut/packages/")
    # Downloads that partly fail, and an entry refused as soon as it is read.
    index("partly", [dict(tool, Size=os.path.getsize(nested_zip), SHA256=sha(nested_zip)),
                     dict(tool, Name="Gone", File="gone.exe"),
                     dict(current, Name="Outside", File="..\\outside.dat", CRC="0")],
          store=f"{base}/files/nested/")
    index("silent", [tool], store=f"{base}/silent/packages/")
    index("slow", [tool, helper], store=f"{base}/slow/packages/")
    index("missing", [tool], store=f"{base}/files/nowhere/")
    index("tls", [tool], store=f"https://127.0.0.1:{tls_port}/files/packages/")
    index("otherport", [tool], store=f"http://127.0.0.1:{port + 1 if port < 65535 else port - 1}/files/packages/")
    index("remote", [tool], store="http://update.pendravel.example/packages/")
    # Validly signed, but more entries than an index may list.
    index("toomany", [{"Name": "E%d" % n} for n in range(10000)])
    # Validly signed, but no index: a server's page, which INI reading takes as a text without
    # sections; and an index that names no version.
    signed("html", b"<!DOCTYPE html>\r\n<html><head><title>Moved</title></head>\r\n"
                   b"<body><p>The updates moved.</p></body></html>\r\n")
    signed("noversion", b"[General]\r\nSections=1\r\nUpdatesStore=" + f"{base}/files/packages/".encode()
                        + b"\r\n[1]\r\n" + "\r\n".join(f"{k}={v}" for k, v in tool.items()).encode() + b"\r\n")
    # One update whose package is missing: the words for one.
    index("onemissing", [tool], store=f"{base}/files/nowhere/")
    # A hundred updates whose packages are all missing from the store: a long report.
    index("allmissing", [dict(tool, Name="Missing %02d" % n, File="missing%02d.dat" % n)
                         for n in range(100)], store=f"{base}/files/nowhere/")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.split("?", 1)[0].lstrip("/").split("/", 1)
        mode, relative = parts[0], parts[1] if len(parts) > 1 else ""
        path = os.path.realpath(os.path.join(ROOT, relative))
        if not path.startswith(os.path.realpath(ROOT) + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        data = read(path)
        if mode == "silent":
            STOP.wait(300)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            if mode == "files":
                self.wfile.write(data)
            elif mode == "stall":
                self.wfile.write(data[:len(data) // 2])
                self.wfile.flush()
                STOP.wait(300)
            elif mode == "cut":
                self.wfile.write(data[:len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
            elif mode == "slow":
                for at in range(0, len(data), 256):
                    if STOP.wait(0.1):
                        return
                    self.wfile.write(data[at:at + 256])
                    self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    global ROOT
    separator = sys.argv.index("--")
    site, fake_program = sys.argv[1:separator]
    command = sys.argv[separator + 1:]
    ROOT = os.path.abspath(site)

    server = Server(("127.0.0.1", 0), Handler)
    tls_server = Server(("127.0.0.1", 0), Handler)
    port, tls_port = server.server_address[1], tls_server.server_address[1]
    build_site(ROOT, fake_program, port, tls_port)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(ROOT, "tls", "cert.pem"), os.path.join(ROOT, "tls", "key.pem"))
    tls_server.socket = context.wrap_socket(tls_server.socket, server_side=True)
    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in (server, tls_server)]
    for thread in threads:
        thread.start()

    environment = dict(os.environ, RENOVO_TEST_SITE=wine_path(ROOT), RENOVO_TEST_SERVER=f"127.0.0.1:{port}",
                       RENOVO_TEST_TLS_SERVER=f"127.0.0.1:{tls_port}")
    try:
        result = subprocess.run(command, env=environment).returncode
    finally:
        STOP.set()
        for s in (server, tls_server):
            s.shutdown()
            s.server_close()
    time.sleep(0.1)
    return result


if __name__ == "__main__":
    sys.exit(main())
