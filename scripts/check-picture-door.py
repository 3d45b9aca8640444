#!/usr/bin/env python3
"""Checks that the program decodes pictures only through its door, app/document/pictures/ (the
library app_document_pictures, the one that links the decoder libraries): no other library of
the program reaches a decode of the toolkit or of a decoder library, but the exceptions named
below with what holds for them.

    check-picture-door.py [--sources ROOT] [--toolkit LIBRARY...] -- LIBRARY_OR_OBJECT...

What a library reaches is read from its objects: each symbol their code or data refers to
(their ELF relocations) is looked up in the closed list of decode entry points below, whatever
the source called it (a typedef, a macro, a helper, a form kept in a constant). A virtual
call leaves no symbol, and a class's vtable lists what it inherits without calling it: the
toolkit's virtual decodes (VIRTUAL_DECODES: a picture loaded through a reference) are found
by their names in the sources below ROOT's app/, resources/ and framework/ outside the door.

Prints each finding as "where: what" and exits with 1 when there is one."""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import objectsymbols  # noqa: E402

DOOR = "app/document/pictures/"
FOLDERS = ("app", "resources", "framework")
SOURCES = (".cpp", ".h", ".inc")

# The decoder libraries' and the system's decode entry points, by their C names.
C_DECODES = [
    ("libpng", re.compile(r"png_\w+")),
    ("libjpeg", re.compile(r"jpeg_\w+|jpeg12_\w+|tj[A-Z]\w*")),
    ("libtiff", re.compile(r"_?TIFF\w+")),
    ("giflib", re.compile(r"[DE]Gif\w+|Gif[A-Z]\w*")),
    ("libwebp", re.compile(r"WebP\w+")),
    ("librsvg", re.compile(r"rsvg_\w+")),
    ("cairo's PNG reader", re.compile(r"cairo_image_surface_create_from_png\w*")),
    ("gdk-pixbuf's loaders",
     re.compile(r"gdk_pixbuf_(?:new_from_(?:file|stream|resource|inline|xpm_data)\w*"
                r"|loader_\w+|animation_\w+|get_file_info\w*|from_pixdata)|gdk_pixdata_\w+")),
    ("GTK's picture readers",
     re.compile(r"gtk_image_(?:new|set)_from_(?:file|resource)"
                r"|gtk_window_set_(?:default_)?icon_from_file")),
]
# The toolkit's decode entry points, by their demangled names: (what, pattern).
TOOLKIT_DECODES = [
    ("a picture loaded from a file or stream",
     re.compile(r"wxImage::(?:LoadFile|CanRead|GetImageCount)\("
                r"|wxImage::wxImage\((?:wxString const&|wxInputStream&|char const\* const\*)"
                r"|wx(?:Bitmap|BitmapBase|Icon)::LoadFile\("
                r"|wx(?:Bitmap|Icon)::wx(?:Bitmap|Icon)\((?:wxString const&|char const\* const\*)"
                r"|wxBitmap::NewFromPNGData\(|wxCursor::wxCursor\(wxString const&"
                r"|wxIconBundle::(?:wxIconBundle|AddIcon)\((?:wxString const&|wxInputStream&)")),
    ("a picture read by the toolkit's SVG reader or from files of several sizes",
     re.compile(r"wxBitmapBundle::From(?:SVG\w*|Files|Resources?)\(")),
    ("a text's picture block decoded",
     re.compile(r"wxRichTextImageBlock::(?:Load|MakeImageBlock\w*)\("
                r"|wxRichText\w+::(?:WriteImage|InsertImageWithUndo)\(")),
    ("the toolkit's picture object of a text made or decoded",
     re.compile(r"wxRichTextImage::(?:wxRichTextImage|LoadImageCache|LoadAndScaleImageCache)\(")),
    ("an animation loaded", re.compile(r"wx\w*Animation\w*::(?:LoadFile|Load)\(")),
    ("a picture named in a resource file decoded",
     re.compile(r"wxXmlResourceHandler\w*::Get(?:Bitmap\w*|Icon\w*|ImageList)\(")),
]
# The toolkit's decoders themselves: every class of these, read from the toolkit's libraries.
TOOLKIT_DECODER_ROOTS = {"wxImageHandler": "the toolkit's image decoder",
                         "wxAnimationDecoder": "the toolkit's animation decoder"}

# Library file, object file: (patterns of what it may reach, what holds). The object is of
# one source (SKIP_UNITY_BUILD_INCLUSION), so that no other source shares the exception.
EXCEPTIONS = {
    ("libapp_core.a", "CSkinManager.cpp.o"): (
        re.compile(r"wxImage::LoadFile\(wxString const&, wxBitmapType, int\)"
                   r"|wxBitmap::wxBitmap\(wxString const&, wxBitmapType\)"
                   r"|wxBitmap::LoadFile\(wxString const&, wxBitmapType\)"),
        "the skin's own pictures and icon, shipped in the program's folder (no file the user "
        "opens or receives): a picture is loaded by type ANY through the registered image "
        "handlers (the door's for PNG, JPEG, BMP, GIF and TIFF once the start installed them; "
        "the toolkit's own before that and for XPM, ICO, CUR and ANI); one none of them "
        "reads, and the main icon (ICO), are loaded as a bitmap or an icon from their file, "
        "which gdk-pixbuf decodes without passing any image handler"),
    ("libapp_core.a", "ToolkitStart.cpp.o"): (
        re.compile(r"(?:vtable|typeinfo) for wx\w+Handler$|wx\w+Handler::"),
        "AddImageHandlers registers the toolkit's image handlers not registered yet; the door "
        "replaces those of the forms it reads, and makes those of forms it never reads (PNM, "
        "PCX, IFF, TGA) refuse, when the start installs it (InstallPictureDoorHandlers)"),
}
SPELLING_EXCEPTIONS = {
    "app/core/CSkinManager.cpp": (2, "the skin's pictures and its icon, as above"),
}

# The toolkit's decodes that are virtual functions: an image's, a bitmap's or an icon's file or
# stream loaded, a text control's picture written, a text's picture object decoded.
VIRTUAL_DECODES = re.compile(
    r"\b(?:LoadFile|WriteImage|LoadImageCache|LoadAndScaleImageCache)\s*\(")


class Decodes:
    """The closed list of decode entry points, with the toolkit's decoder classes read from
    `toolkit_libraries`."""

    def __init__(self, toolkit_libraries=()):
        self.decoders = {}
        if toolkit_libraries:
            classes = objectsymbols.ToolkitClasses(toolkit_libraries)
            for root, what in TOOLKIT_DECODER_ROOTS.items():
                for name in classes.derived_from(root):
                    self.decoders[name] = what

    def what(self, mangled, demangled):
        """What the symbol decodes, or None."""
        if not mangled.startswith("_Z"):
            for what, pattern in C_DECODES:
                if pattern.fullmatch(mangled):
                    return what
            return None
        for what, pattern in TOOLKIT_DECODES:
            if pattern.search(demangled):
                return what
        scope = objectsymbols.split_qualified(demangled)[0]
        for name in objectsymbols.names_in(scope) & set(self.decoders):
            return self.decoders[name]
        return None


def symbol_findings(paths, decodes, exceptions=None):
    """(where, what) of each decode entry point an object of `paths` references."""
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    objects = objectsymbols.read_objects(paths)
    names = objectsymbols.demangle(set().union(*(o.called for o in objects)))
    found = []
    for obj in objects:
        allowed = exceptions.get((obj.library or "", obj.name), (None, ""))[0]
        for mangled in sorted(obj.called, key=names.get):
            what = decodes.what(mangled, names[mangled])
            if what and not (allowed and allowed.search(names[mangled])):
                sources = ", ".join(os.path.basename(s) for s in obj.sources())
                where = f"{obj}" + (f" [{sources}]" if sources else "")
                found.append((where, f"{names[mangled]}: {what}"))
    return found


def sources(root):
    for folder in FOLDERS:
        for directory, folders, files in os.walk(os.path.join(root, folder)):
            folders.sort()
            for name in sorted(files):
                if name.endswith(SOURCES):
                    path = os.path.join(directory, name)
                    relative = os.path.relpath(path, root).replace(os.sep, "/")
                    if not relative.startswith(DOOR):
                        yield relative, path


def spelling_findings(files, exceptions=None):
    """(where, what) of each virtual decode named in `files` ((path from the root, path) of
    sources outside the door), beyond its exception."""
    exceptions = SPELLING_EXCEPTIONS if exceptions is None else exceptions
    found = []
    for relative, path in files:
        with open(path, encoding="utf-8", errors="replace") as file:
            code = objectsymbols.code_of(file.read())
        uses = [(objectsymbols.line_of(code, m.start()), m.group(0).rstrip(" ("))
                for m in VIRTUAL_DECODES.finditer(code)]
        allowed = exceptions.get(relative, (0, ""))[0]
        found += [(f"{relative}:{line}", f"{name}: a virtual decode of the toolkit")
                  for line, name in uses[allowed:]]
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sources", metavar="ROOT", help="the repository, for the spelling rule")
    parser.add_argument("--toolkit", nargs="*", default=[], metavar="LIBRARY",
                        help="the toolkit's shared libraries, for its decoder classes")
    parser.add_argument("objects", nargs="*", help="the libraries and objects outside the door")
    arguments = parser.parse_args(argv[1:])
    found = symbol_findings(arguments.objects, Decodes(arguments.toolkit))
    if arguments.sources:
        found += spelling_findings(sources(arguments.sources))
    for where, what in found:
        print(f"{where}: {what}, outside the picture door ({DOOR})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
