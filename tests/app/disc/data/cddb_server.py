# A CDDB server on 127.0.0.1 for the lookup tests: prints its port, then answers POSTs to
# /~cddb/cddb.cgi (also in the absolute form a proxy receives) until it is stopped.
# The client name in the body's "hello" field picks the behaviour.
import os
import socket
import sys
import threading
import time
import urllib.parse

ENTRY = (b"210 rock 0601d202 CD database entry follows (until terminating `.')\r\n"
         b"# xmcd\r\n#\r\nDISCID=0601d202\r\nDTITLE=Artist / Album\r\nDYEAR=1999\r\n"
         b"DGENRE=Rock\r\nTTITLE0=Intro\r\nTTITLE2=Guest / Song\r\nEXTD=\r\n.\r\n")

QUERY = {
    "exact": b"200 rock 0601d202 Some Artist / Some Album\r\n",
    "several": b"210 Found exact matches, list follows (until terminating `.')\r\n"
               b"rock 0601d202 A / First\r\nmisc 0601d202 B / Second Disc\r\n.\r\n",
    "same": b"210 Found exact matches, list follows (until terminating `.')\r\n"
            b"rock 0601d202 Artist / Best Of!\r\nmisc 0601d202 Artist / best of\r\n"
            b"blues 0601d202 Other / BEST-OF\r\n.\r\n",
    "inexact": b"211 Found inexact matches, list follows (until terminating `.')\r\n"
               b"jazz 0601d203 C / D\r\n.\r\n",
    "emptylist": b"210 Found exact matches, list follows (until terminating `.')\r\n.\r\n",
    "nomatch": b"202 No match found\r\n",
    "cddberror": b"403 Database entry is corrupt\r\n",
    "badutf8": b"200 rock 0601d202 Caf\xe9 \xc3\xa9t\xc3 / Album\r\n",
    "amp": b"210 Found exact matches, list follows (until terminating `.')\r\n"
           b"ro&ck 0601d202 X / Y\r\nrock 0601d202 A / B\r\n.\r\n",
    "longid": b"200 rock 10601d202 A / B\r\n",
    "longcode": b"2000 rock 0601d202 A / B\r\n",
    "hostile": b"200 rock 0601d202 A / B\r\n",
    "readfail": b"200 rock 0601d202 A / B\r\n",
    "joined": b"200 misc 0601d202 A / Long album\r\n",
    "entryonly": b"200 rock 0601d202 A / B\r\n",
    "zz": b"210 x\r\nrock zz A / B\r\n.\r\n",
    "nodigit": b"hello\r\n",
    "controls": b"200 rock 0601d202 Bell\x07 / Esc\x1b[1mape\x00d\r\n",
}

READ = {
    "hostile": b"210 rock 0601d202 entry\r\nTTITLE4294967296=Huge\r\nTTITLE99=Far\r\n"
               b"TTITLE098=Last\r\nTTITLE1=One\r\n.\r\n",
    "readfail": b"401 rock 0601d202 No such CD entry in database\r\n",
    "joined": b"210 misc 0601d202 entry\r\ndtitle = A / Long al\r\nDTITLE=bum\r\nTTITLE1=Very long na\r\n"
              b"TTITLE1=me\r\nTTITLE=abc\r\nTTITLEx=abc\r\nno equals sign\r\n =empty key\r\n"
              b"DYEAR=1999\r\nDYEAR=\r\nTTITLE0=Tab\\tkept\r\n.\r\n",
    "entryonly": b"210 rock 0601d202 CD database entry follows\r\n",
    "controls": b"210 rock 0601d202 entry\r\nDTITLE=Ar\x00tist / Al\x07bum\x7f\r\nDGENRE=Ro\x1bck\r\n"
                b"TTITLE0=One\tTwo\r\nTTITLE1=Next\xc2\x85Line \xe2\x80\x99s\r\n.\r\n",
    "two": b"210 rock 0601d202 entry\r\nDTITLE=Band / Two\r\nTTITLE0=First\r\n"
           b"TTITLE1=Second\r\n.\r\n",
    "five": b"210 rock 0601d202 entry\r\nDTITLE=Band / Five\r\nTTITLE0=T1\r\nTTITLE1=T2\r\n"
            b"TTITLE2=T3\r\nTTITLE3=T4\r\nTTITLE4=T5\r\n.\r\n",
    # Entries of mixed-mode discs number the data track like the audio tracks.
    "datafirst": b"210 misc 0601d202 entry\r\nDTITLE=Band / Enhanced\r\nTTITLE0=Data Track\r\n"
                 b"TTITLE1=First\r\nTTITLE2=Second\r\nTTITLE3=Third\r\n.\r\n",
    "datalast": b"210 misc 0601d202 entry\r\nDTITLE=Band / Enhanced\r\nTTITLE0=First\r\n"
                b"TTITLE1=Second\r\nTTITLE2=Third\r\nTTITLE3=Data Track\r\n.\r\n",
}


def http(body, status=b"200 OK", extra=b""):
    return (b"HTTP/1.1 " + status + b"\r\nContent-Type: text/plain; charset=UTF-8\r\n" + extra
            + b"Content-Length: " + str(len(body)).encode() + b"\r\nConnection: close\r\n\r\n" + body)


def receive(client):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = client.recv(65536)
        if not chunk:
            return None, None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = client.recv(65536)
        if not chunk:
            break
        body += chunk
    return head, body


def serve(client):
    try:
        head, body = receive(client)
        if head is None:
            return
        request_line = head.split(b"\r\n")[0]
        form = urllib.parse.parse_qs(body.decode("latin-1"))
        command = form.get("cmd", [""])[0].split(" ")
        hello = form.get("hello", [""])[0].split(" ")
        scenario = hello[2] if len(hello) > 2 else ""
        # The application's own client name takes its behaviour from a file the test writes.
        scenario_file = os.environ.get("CDDB_SCENARIO_FILE")
        if scenario == "TormelinVantrel2009" and scenario_file:
            with open(scenario_file) as chosen:
                scenario = chosen.read().strip()
        if not request_line.split(b" ")[1].endswith(b"/~cddb/cddb.cgi"):
            client.sendall(http(b"not here", b"404 Not Found"))
        elif scenario == "silent":
            time.sleep(30)
        elif scenario == "endless":
            client.sendall(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n200 rock 0601d202 ")
            while True:
                client.sendall(b"x" * 65536)
        elif scenario == "cut":
            client.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n200 rock 0601d202 A")
        elif scenario == "redirect":
            client.sendall(http(b"", b"302 Found", b"Location: http://127.0.0.1/elsewhere\r\n"))
        elif scenario == "httperror":
            client.sendall(http(b"oops", b"500 Internal Server Error"))
        elif scenario == "echo":
            client.sendall(http(b"200 echo 0 " + request_line + b"\r\n"))
        elif command[:2] == ["cddb", "query"]:
            client.sendall(http(QUERY.get(scenario, QUERY["exact"])))
        elif command[:2] == ["cddb", "read"]:
            client.sendall(http(READ.get(scenario, ENTRY)))
        else:
            client.sendall(http(b"500 Unrecognized command\r\n"))
    except OSError:
        pass
    finally:
        client.close()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    sys.stdout.close()
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client,), daemon=True).start()


main()
