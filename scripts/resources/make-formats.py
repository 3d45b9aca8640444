#!/usr/bin/env python3
"""Generates resources/data/formats.xml, the paper and label formats that ship with the
program, from the table scripts/resources/formats-table.txt. With --check FILE it only
compares the generated text with FILE and fails when they differ.

    make-formats.py [--check FILE | --output FILE]
"""
import os
import re
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "formats-table.txt")

# The toolkit's paper ids and the upright size of each paper in millimetres.
PAPERS = {"A4": (3, 210.0, 297.0), "Letter": (1, 215.9, 279.4)}
NO_PAPER = 0
KINDS = ("dvd-case", "booklet", "slim-case", "jewel-case-front", "jewel-case-back", "disc",
         "blu-ray-case")
MEDIA = ("paper", "label", "disc")
FLAGS = ("default", "standard")


class TableError(Exception):
    pass


def number(text, line_no):
    try:
        value = float(text)
    except ValueError:
        raise TableError(f"line {line_no}: '{text}' is not a number")
    if value != value or value < 0 or value > 10000:
        raise TableError(f"line {line_no}: {text} is no length in millimetres")
    return value


def length(value):
    """A length as the program writes doubles: six significant digits."""
    return "%g" % value


def parse_sheet(text, line_no):
    words = text.split()
    if len(words) == 3 and words[0] == "custom":
        size = re.fullmatch(r"([0-9.]+)x([0-9.]+)", words[1])
        if not size:
            raise TableError(f"line {line_no}: custom paper needs WIDTHxHEIGHT")
        paper_id = NO_PAPER
        width, height = number(size.group(1), line_no), number(size.group(2), line_no)
        orientation = words[2]
    elif len(words) == 2 and words[0] in PAPERS:
        paper_id, width, height = PAPERS[words[0]]
        orientation = words[1]
    else:
        raise TableError(f"line {line_no}: unknown sheet '{text}'")
    if orientation not in ("portrait", "landscape"):
        raise TableError(f"line {line_no}: orientation must be portrait or landscape")
    return {"paper": paper_id, "width": width, "height": height,
            "orientation": orientation, "items": []}


def parse_item(text, line_no):
    words = text.split()
    if not words or words[0] not in KINDS:
        raise TableError(f"line {line_no}: unknown item kind in '{text}'")
    item = {"type": words[0], "fold": 0.0, "folded": False, "bleed": 0.0, "hub": 0.0}
    i = 1
    if item["type"] == "disc":
        if len(words) < 4 or words[2] != "hub":
            raise TableError(f"line {line_no}: a disc is 'disc DIAMETER hub DIAMETER'")
        item["width"] = item["height"] = number(words[1], line_no)
        item["hub"] = number(words[3], line_no)
        i = 4
    else:
        size = re.fullmatch(r"([0-9.]+)x([0-9.]+)", words[1]) if len(words) > 1 else None
        if not size:
            raise TableError(f"line {line_no}: '{words[0]}' needs WIDTHxHEIGHT")
        item["width"], item["height"] = number(size.group(1), line_no), number(size.group(2), line_no)
        i = 2
    while i < len(words) and words[i] != "at":
        if words[i] == "folded":
            item["folded"] = True
            i += 1
        elif words[i] in ("fold", "bleed") and i + 1 < len(words):
            item[words[i]] = number(words[i + 1], line_no)
            i += 2
        else:
            raise TableError(f"line {line_no}: unexpected '{words[i]}'")
    positions = words[i + 1:]
    if i >= len(words) or not positions:
        raise TableError(f"line {line_no}: an item needs 'at' and its positions")
    item["at"] = []
    for position in positions:
        xy = position.split(",")
        if len(xy) != 2:
            raise TableError(f"line {line_no}: a position is LEFT,TOP, not '{position}'")
        item["at"].append((number(xy[0], line_no), number(xy[1], line_no)))
    return item


def read_table(path):
    formats = []
    current = None
    for line_no, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        header = re.fullmatch(r"\[([a-z0-9.\-]+)\]", line)
        if header:
            current = {"id": header.group(1), "vendor": "", "name": "", "media": "paper",
                       "flags": [], "printer": "", "sheets": [], "line": line_no}
            formats.append(current)
            continue
        if current is None or ":" not in line:
            raise TableError(f"line {line_no}: '{line}' outside a format or without a key")
        key, value = (part.strip() for part in line.split(":", 1))
        if key in ("vendor", "name", "printer"):
            current[key] = value
        elif key == "media":
            if value not in MEDIA:
                raise TableError(f"line {line_no}: media is one of {', '.join(MEDIA)}")
            current["media"] = value
        elif key == "flags":
            current["flags"] = value.split()
            if any(flag not in FLAGS for flag in current["flags"]):
                raise TableError(f"line {line_no}: flags are default and standard")
        elif key == "glabels":
            pass  # read by the tests only
        elif key == "sheet":
            current["sheets"].append(parse_sheet(value, line_no))
        elif key == "item":
            if not current["sheets"]:
                raise TableError(f"line {line_no}: an item before the first sheet")
            current["sheets"][-1]["items"].append(parse_item(value, line_no))
        else:
            raise TableError(f"line {line_no}: unknown key '{key}'")
    ids = set()
    for f in formats:
        if not f["name"] or not f["sheets"]:
            raise TableError(f"line {f['line']}: format {f['id']} needs a name and a sheet")
        if f["id"] in ids:
            raise TableError(f"line {f['line']}: the id {f['id']} is taken")
        ids.add(f["id"])
    return formats


def item_xml(item, left, top):
    # A disc's background grows by its overlap in diameter, other items on every side.
    overlap = 2 * item["bleed"] if item["type"] == "disc" else item["bleed"]
    attributes = [("type", item["type"]), ("top-distance", length(top)),
                  ("left-distance", length(left)), ("width", length(item["width"])),
                  ("height", length(item["height"]))]
    if item["hub"]:
        attributes.append(("inner-diameter", length(item["hub"])))
    if item["fold"]:
        attributes.append(("width-fold", length(item["fold"])))
    if item["folded"]:
        attributes.append(("folded", "true"))
    attributes.append(("background-overlap", length(overlap)))
    return "<item " + " ".join(f"{k}={quoteattr(v)}" for k, v in attributes) + "/>"


def format_xml(f):
    attributes = [("id", f["id"]), ("name", f["name"]), ("media-type", f["media"])]
    attributes += [(flag, "true") for flag in FLAGS if flag in f["flags"]]
    if f["vendor"]:
        attributes.append(("vendor", f["vendor"]))
    if f["printer"]:
        attributes.append(("printer-name", f["printer"]))
    lines = [" <format " + " ".join(f"{k}={quoteattr(v)}" for k, v in attributes) + ">"]
    for sheet in f["sheets"]:
        orientation = "Portrait" if sheet["orientation"] == "portrait" else "Landscape"
        lines.append(f'  <sheet orientation="{orientation}" wx-format="{sheet["paper"]}" '
                     f'width="{length(sheet["width"])}" height="{length(sheet["height"])}">')
        for item in sheet["items"]:
            for left, top in item["at"]:
                lines.append("   " + item_xml(item, left, top))
        lines.append("  </sheet>")
    lines.append(" </format>")
    return lines


def generate(formats):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!--",
        "Generated by scripts/resources/make-formats.py from scripts/resources/formats-table.txt;",
        "do not edit. The paper and label formats that ship with the program: the program reads",
        "this file and never writes it; the user's own formats live in \"formats.xml\" of the user",
        "data folder. Lengths are millimetres; \"wx-format\" is the toolkit's paper id (3 A4,",
        "1 US Letter, 0 no paper: printed on the disc or its tray at the sheet's own size).",
        "-->",
        '<formats version="1">',
    ]
    for f in formats:
        lines += format_xml(f)
    lines.append("</formats>")
    return "\n".join(lines) + "\n"


def main(argv):
    try:
        text = generate(read_table(TABLE))
    except TableError as error:
        print(f"{TABLE}: {error}", file=sys.stderr)
        return 1
    if len(argv) == 3 and argv[1] == "--check":
        if open(argv[2], encoding="utf-8").read() != text:
            print(f"{argv[2]} is not what scripts/resources/make-formats.py makes of the "
                  "table: run it with --output FILE", file=sys.stderr)
            return 1
        return 0
    if len(argv) == 3 and argv[1] == "--output":
        with open(argv[2], "w", encoding="utf-8") as out:
            out.write(text)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
