#!/usr/bin/env python3
"""Writes the language-file fixtures of the locale tests into the folder given as argument.

Written from the format tables alone (little-endian, UTF-16 texts with their zero unit
counted), independently of the program's reader: a 16-byte header ("URESFILE" and the length
of the chunk area), chunks of a 4-letter id, a 64-bit size and the data.
"""
import os
import struct
import sys


def text(value, count=None):
    units = value.encode("utf-16-le") + b"\0\0"
    n = len(units) // 2 if count is None else count
    return struct.pack("<i", n) + units[: max(n, 0) * 2]


def chunk(ident, data):
    return ident.encode("ascii") + struct.pack("<Q", len(data)) + data


def table(entries, count=None):
    data = struct.pack("<i", len(entries) if count is None else count)
    for number, (key, value) in enumerate(entries):
        data += struct.pack("<i", number) + text(key) + text(value) + text("third") + text("")
    return data


def language_file(chunks, tag=b"URESFILE"):
    area = b"".join(chunks)
    return tag + struct.pack("<Q", len(area)) + area


def standard(tag, strings, application="Sleevix", comment="A fixture"):
    return [
        chunk("RSID", b"\x01\x02\x03"),
        chunk("lang", text(tag) + text("Display " + tag) + text("Native " + tag)),
        chunk("apid", text(application) + text("unused")),
        chunk("cmnt", text(comment)),
        chunk("STMP", chunk("head", b"") + chunk("data", table(strings))),
    ]


GERMAN = [
    ("slx.Test.Hello", "Hallo"),
    ("slx.Test.Case", "klein"),
    ("slx.Test.CASE", "GROSS"),
    ("slx.Test.Umlaut", "Gr\u00fc\u00dfe \U0001F600"),
    ("id:&Open...", "\u00d6&ffnen..."),
    ("id:Cancel", "Abbrechen"),
]

FILES = {
    # the reader
    "reader/full.tmlLang": language_file(standard("de-de", GERMAN, comment="Deutsch f\u00fcr Tests")),
    "reader/comment-first.tmlLang": language_file(
        [chunk("cmnt", text("first")), chunk("lang", text("de-de") + text("") + text(""))]),
    "reader/empty-texts.tmlLang": language_file([
        chunk("lang", text("de-de") + text("", count=1) + text("", count=0)),
        chunk("apid", text("Sleevix", count=8)[:-2] + b"Z\0" + text("")),
        chunk("STMP", chunk("data", table([("one", "")]))),
    ]),
    "reader/two-tables.tmlLang": language_file(
        standard("de-de", [("slx.Test.First", "erste"), ("slx.Test.Both", "aus der ersten")])
        + [chunk("STMP", chunk("data", table([("slx.Test.Both", "aus der zweiten")]))),
           chunk("STMP", chunk("head", b""))]),
    "reader/zero-entries.tmlLang": language_file(standard("de-de", [])),
    "reader/negative-count.tmlLang": language_file(
        [chunk("STMP", chunk("data", table([("a", "b")], count=-3)))]),
    "reader/wrong-type.tmlLang": language_file(standard("de-de", GERMAN), tag=b"URESFILX"),
    "reader/truncated.tmlLang": language_file(standard("de-de", GERMAN))[:-40],
    # a text longer than its chunk, with the bytes of the next chunk behind it
    "reader/oversized-text.tmlLang": language_file([
        chunk("lang", struct.pack("<i", 40) + "de-de".encode("utf-16-le")),
        chunk("cmnt", text("x" * 100)),
    ]),
    "reader/oversized-count.tmlLang": language_file(
        [chunk("STMP", chunk("data", table([("a", "b")], count=0x7FFFFFFF)))]),
    "reader/negative-text.tmlLang": language_file(
        [chunk("cmnt", struct.pack("<i", -1) + b"\0\0")]),
    # the language list
    "list/sleevix-de.tmlLang": language_file(standard("de-de", GERMAN)),
    "list/sleevix-fr.TMLLANG": language_file(
        standard("fr-fr", [("slx.Test.Hello", "Bonjour"), ("id:Cancel", "Annuler")])),
    "list/other-it.tmlLang": language_file(standard("it-it", [("slx.Test.Hello", "Ciao")])),
    "list/sleevix-case.tmlLang": language_file(standard("es-es", [], application="sleevix")),
    "list/sleevix-noapp.tmlLang": language_file(
        [chunk("lang", text("nl-nl") + text("") + text(""))]),
    "list/sleevix-broken.tmlLang": language_file(standard("pt-pt", GERMAN))[:-10],
    "list/sleevix-private.tmlLang": language_file(standard("x-klingon", [])),
}


def main():
    out = sys.argv[1]
    for name, data in FILES.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(out, "list", "sleevix-folder.tmlLang"), exist_ok=True)


if __name__ == "__main__":
    main()
