#!/usr/bin/env python3
"""Checks that the program decodes pictures only through its door, app/document/pictures/:
no decode of the toolkit (a picture loaded from a file or stream, made from one by its form,
a text's picture block loaded, the toolkit's picture object of a text made) and no decoder
library (libpng, libjpeg, giflib, libtiff, gdk-pixbuf's loaders) in any
other source of the program (app/, resources/, framework/), but the exceptions named below
with their reason, each for as many uses as it names.

    check-picture-door.py ROOT

Prints each use, as "path:line: what", and exits with 1 when there is one."""
import os
import re
import sys

DOOR = "app/document/pictures/"
FOLDERS = ("app", "resources", "framework")
SOURCES = (".cpp", ".h", ".inc")

DECODER_HEADER = re.compile(
    r'^\s*#\s*include\s*[<"]((?:png|jpeglib|jerror|gif_lib|tiffio|tiff)\.h)[>"]', re.M)
# Rules on the code with comments and literals blanked: (what, pattern).
RULES = [
    ("a picture loaded from a file or stream", re.compile(r"\bLoadFile\s*\(")),
    ("a text's picture block loaded",
     re.compile(r"(?:ImageBlock\s*\(\s*\)|[Bb]lock)\s*(?:\.|->)\s*Load\s*\(")),
    ("the toolkit's picture object of a text made",
     re.compile(r"\bnew\s+wxRichTextImage\b|\bwxRichTextImage\s*[({]")),
    ("a picture of any form loaded", re.compile(r"\bwxBITMAP_TYPE_ANY\b")),
    ("a picture decoded by gdk-pixbuf",
     re.compile(r"\bgdk_pixbuf_new_from_(?:file|stream|resource|inline|xpm_data)\w*\s*\("
                r"|\bgdk_pixbuf_loader_\w+\s*\(")),
]
# A toolkit picture (image, bitmap, icon, cursor) made from a file or stream names the form
# it is read in; one saved names it too, and is left alone.
MADE_BY_FORM = re.compile(r"\bwx(?:Image|Bitmap|Icon|Cursor|BitmapBundle)\s*>?\s*(?:\w+\s*)?[({]"
                          r"[^;{}]*\bwxBITMAP_TYPE_\w+")
SAVED = re.compile(r"\bSaveFile\b|\bSaveImage\b")

# (path, what): (uses allowed, why).
EXCEPTIONS = {
    ("app/core/CSkinManager.cpp", "a picture loaded from a file or stream"): (
        2, "the skin's own pictures and icon, shipped in the program's folder, not received "
           "files; the skin lives below the document library and cannot reach the door, but "
           "its PNG, JPEG and BMP pictures pass the door's image handlers once the start "
           "installed them (InstallPictureDoorHandlers), its icon the toolkit's ICO reader"),
    ("app/core/CSkinManager.cpp", "a picture of any form loaded"): (2, "as above"),
    ("app/core/CSkinManager.cpp", "a toolkit picture made from a file or stream"): (
        1, "as above"),
}

COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_of(text):
    """The text with comments and literals blanked, lines kept."""
    return COMMENT_OR_LITERAL.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def uses_in(text):
    """Each decode or decoder library the source uses: (line, what)."""
    found = [(line_of(text, m.start()), "the decoder library " + m.group(1))
             for m in DECODER_HEADER.finditer(text)]
    code = code_of(text)
    for what, pattern in RULES:
        found += [(line_of(code, m.start()), what) for m in pattern.finditer(code)]
    # Statement by statement, for the form named in a made picture's arguments.
    start = 0
    for end in [m.start() for m in re.finditer(r"[;{}]", code)] + [len(code)]:
        statement = code[start:end]
        made = MADE_BY_FORM.search(statement)
        if made and not SAVED.search(statement):
            found.append((line_of(code, start + made.start()),
                          "a toolkit picture made from a file or stream"))
        start = end + 1
    return sorted(set(found))


def sources(root):
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCES):
                    path = os.path.join(directory, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def breaches(root, exceptions=None):
    """Every use outside the door beyond its exception: (path, line, what)."""
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    out = []
    for relative, path in sources(root):
        if relative.startswith(DOOR):
            continue
        with open(path, encoding="utf-8", errors="replace") as file:
            uses = uses_in(file.read())
        counts = {}
        for line, what in uses:
            counts[what] = counts.get(what, 0) + 1
            allowed = exceptions.get((relative, what), (0, ""))[0]
            if counts[what] > allowed:
                out.append((relative, line, what))
    return sorted(out)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = breaches(argv[1])
    for path, line, what in found:
        print(f"{path}:{line}: {what} outside the picture door ({DOOR})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
