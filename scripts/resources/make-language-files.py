#!/usr/bin/env python3
"""The program's language files.

  make-language-files.py files OUTDIR [KEYS]
      writes sleevix-en-us.tmlLang (every text of the sources in English) and one file per
      translation in resources/lang/*.po into OUTDIR, and the keys the sources use into KEYS,
      one per line (backslash escapes for line breaks and tabs)
  make-language-files.py missing LANG
      prints, in the form of a .po file, the entries that resources/lang/LANG.po lacks or that
      translate an English text the sources no longer use

A language file is a chunk file of type "URESFILE": a 16-byte header (the type and the length
of the chunk area), then chunks of a 4-letter id, a 64-bit length and the data, all numbers
little-endian and every text a 32-bit count of UTF-16 units, its terminating zero included,
and the units. The "lang" chunk holds the tag and the language's and country's own names,
"apid" the application id, "cmnt" a comment, and the "data" chunk inside "STMP" the table
of keys and texts.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import language_keys  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PO_DIR = os.path.join(ROOT, "resources", "lang")
APPLICATION = "Sleevix"
PREFIX = "sleevix-"


# ---------------------------------------------------------------------------------------------
# Translations: gettext's .po form, the key as the entry's context.

def _unquote(line):
    body = line[line.index('"') + 1:line.rindex('"')]
    out = []
    j = 0
    while j < len(body):
        if body[j] == "\\":
            out.append({"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}[body[j + 1]])
            j += 2
        else:
            out.append(body[j])
            j += 1
    return "".join(out)


def read_po(path):
    """The header's fields and {key: (English text, translation)}. The header entry (no
    context) describes the language: "Language-Name", "Country-Name" and "Comment"."""
    with open(path, encoding="utf-8") as handle:
        lines = [line.strip() for line in handle]
    header = {}
    entries = {}
    fields = {}
    current = None

    def finish():
        if "msgid" not in fields:
            return
        key = fields.get("msgctxt")
        if key is None:
            for row in fields.get("msgstr", "").split("\n"):
                name, colon, value = row.partition(":")
                if colon:
                    header[name.strip()] = value.strip()
        elif key in entries:
            raise SystemExit(f"{path}: {key!r} is translated twice")
        else:
            entries[key] = (fields["msgid"], fields.get("msgstr", ""))

    for number, line in enumerate(lines, 1):
        if not line or line.startswith("#"):
            finish()
            fields, current = {}, None
        elif line.startswith('"') and current:
            fields[current] += _unquote(line)
        else:
            word = line.split(" ", 1)[0]
            if word not in ("msgctxt", "msgid", "msgstr") or word in fields:
                raise SystemExit(f"{path}:{number}: {line!r} is not understood")
            current = word
            fields[word] = _unquote(line)
    finish()
    return header, entries


def po_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    parts = escaped.split("\n")
    if len(parts) == 1:
        return f'"{escaped}"'
    pieces = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join(f'"{p}"' for p in pieces)


# ---------------------------------------------------------------------------------------------
# The file format

def text_field(value):
    units = value.encode("utf-16-le") + b"\0\0"
    return struct.pack("<i", len(units) // 2) + units


def chunk(ident, data):
    return ident.encode("ascii") + struct.pack("<Q", len(data)) + data


def language_file(tag, language_name, country_name, comment, texts):
    table = struct.pack("<i", len(texts))
    for number, (key, text) in enumerate(texts.items()):
        table += struct.pack("<i", number) + text_field(key) + text_field(text) \
            + text_field("") + text_field("")
    area = b"".join([
        chunk("lang", text_field(tag) + text_field(language_name) + text_field(country_name)),
        chunk("apid", text_field(APPLICATION) + text_field("")),
        chunk("cmnt", text_field(comment)),
        chunk("STMP", chunk("data", table)),
    ])
    return b"URESFILE" + struct.pack("<Q", len(area)) + area


def write_atomically(path, data):
    temporary = path + ".new"
    with open(temporary, "wb") as handle:
        handle.write(data)
        handle.flush()
        os.fsync(handle.fileno())
    os.replace(temporary, path)


# ---------------------------------------------------------------------------------------------

def collect_or_fail():
    keys, problems = language_keys.collect(ROOT)
    if problems:
        sys.stderr.write("The program's texts cannot all be collected:\n")
        for problem in problems:
            sys.stderr.write(f"  {problem}\n")
        raise SystemExit(1)
    return keys


def translations():
    for name in sorted(os.listdir(PO_DIR)):
        if name.endswith(".po"):
            yield name[:-3], os.path.join(PO_DIR, name)


def make_files(out, keys_file=None):
    keys = collect_or_fail()
    os.makedirs(out, exist_ok=True)
    if keys_file:
        os.makedirs(os.path.dirname(os.path.abspath(keys_file)), exist_ok=True)
        write_key_list(keys, keys_file)
    write_atomically(os.path.join(out, PREFIX + "en-us.tmlLang"),
                     language_file("en-us", "English", "United States",
                                   "The program's own texts", keys))
    for tag, path in translations():
        header, entries = read_po(path)
        texts = {key: entries[key][1] for key in keys if key in entries and entries[key][1]}
        write_atomically(os.path.join(out, PREFIX + tag + ".tmlLang"),
                         language_file(tag, header.get("Language-Name", ""),
                                       header.get("Country-Name", ""),
                                       header.get("Comment", ""), texts))


def escape_line(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def write_key_list(keys, out):
    with open(out + ".new", "w", encoding="utf-8") as handle:
        for key in keys:
            handle.write(escape_line(key) + "\n")
    os.replace(out + ".new", out)


def print_missing(tag):
    keys = collect_or_fail()
    header, entries = read_po(os.path.join(PO_DIR, tag + ".po"))
    for key, text in keys.items():
        entry = entries.get(key)
        if entry is None or not entry[1] or entry[0] != text:
            print(f"msgctxt {po_quote(key)}\nmsgid {po_quote(text)}\n"
                  f"msgstr {po_quote(entry[1] if entry else '')}\n")
    for key in entries:
        if key not in keys:
            print(f"# no longer used: {key}")


def main():
    commands = {"files": (make_files, 2, 3), "missing": (print_missing, 2, 2)}
    command = commands.get(sys.argv[1] if len(sys.argv) > 1 else "")
    if not command or not command[1] <= len(sys.argv) - 1 <= command[2]:
        sys.stderr.write(__doc__)
        raise SystemExit(2)
    command[0](*sys.argv[2:])


if __name__ == "__main__":
    main()
