#!/usr/bin/env python3
"""Checks that the program decodes pictures only through its door, app/document/pictures/ (the
library app_document_pictures, the one that links the decoder libraries): no other library of
the program, and not the program's own objects, reaches a decode of the toolkit or of a decoder
library, but the exceptions named below with what holds for them.

    check-picture-door.py --door LIBRARY --ninja PROGRAM --build FOLDER --link PROGRAM...
                          --toolkit LIBRARY... --commands FILE --root FOLDER [--cache FILE]
                          [--list] -- [LIBRARY_OR_OBJECT...]

It reads every object and static library the programs' links read, wherever it comes from and
whichever word of the link names it, but the door's library (scripts/linkinputs.py: the link
commands as ninja runs them), and the libraries and objects given after "--". The toolkit's
files (--toolkit) and the system's libraries on the links are named with what holds for them
(TOOLKIT, SYSTEM_LIBRARIES); any other input it cannot read (a shared library of the project,
one of the system not listed, a library the linker would not find, a word of the link it does
not know, a linker other than ld.bfd) is refused, and so is a file the linker read that it did
not find on the link's words (scripts/linktrace.py: the linker's own account), and a link whose
account it cannot read in full.

What a library reaches is read from its objects: each symbol their code or data refers to
(their ELF relocations) is looked up in the closed list of decode entry points below, whatever
the source called it (a typedef, a macro, a helper, a form kept in a constant): the decoder
libraries' and the system's by their C names (C_DECODES), the toolkit's by their demangled
names (TOOLKIT_DECODES), and every member of the toolkit's classes that decode
(TOOLKIT_DECODERS, with every class derived from them, read from the type information of the
toolkit's libraries). Each entry matches a symbol its library exports: the test of this check
holds them to it, so that a misspelt entry fails. An object the check cannot read (no symbol
table, the intermediate code of link-time optimisation, an unknown format) is refused. A
virtual call leaves no symbol, and a class's vtable lists what it inherits without calling it:
the toolkit's virtual decodes (VIRTUAL_DECODES: a picture loaded through a reference, a
decoder's function taken by a pointer to member) are found by their names in the code each
object was compiled from, its sources preprocessed again by its compile command
(compile_commands.json), so that a name a macro pastes, or one in a helper of any suffix, is
read as the compiler read it.

Prints each finding as "where: what" and exits with 1 when there is one."""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import linkinputs  # noqa: E402
import linktrace  # noqa: E402
import objectsymbols  # noqa: E402

DOOR = "app/document/pictures/"

# The decoder libraries' and the system's decode entry points by their C names: (the library
# that exports them, as the system's library cache names it; what; the names).
C_DECODES = [
    ("libpng16.so", "libpng", re.compile(r"png_\w+")),
    ("libjpeg.so", "libjpeg", re.compile(r"jpeg_\w+")),
    ("libtiff.so", "libtiff", re.compile(r"_?TIFF\w+")),
    ("libgif.so", "giflib", re.compile(r"DGif\w+")),
    ("libgif.so", "giflib", re.compile(r"Gif[A-Z]\w*")),
    ("libwebp.so", "libwebp", re.compile(r"WebP\w+")),
    ("librsvg-2.so", "librsvg", re.compile(r"rsvg_\w+")),
    ("libcairo.so", "cairo's PNG reader", re.compile(r"cairo_image_surface_create_from_png\w*")),
    ("libgdk_pixbuf-2.0.so", "gdk-pixbuf's loaders",
     re.compile(r"gdk_pixbuf_new_from_(?:file|stream|resource|inline|xpm_data)\w*")),
    ("libgdk_pixbuf-2.0.so", "gdk-pixbuf's loaders", re.compile(r"gdk_pixbuf_loader_\w+")),
    ("libgdk_pixbuf-2.0.so", "gdk-pixbuf's loaders", re.compile(r"gdk_pixbuf_animation_\w+")),
    ("libgdk_pixbuf-2.0.so", "gdk-pixbuf's loaders", re.compile(r"gdk_pixbuf_get_file_info\w*")),
    ("libgdk_pixbuf-2.0.so", "gdk-pixbuf's loaders",
     re.compile(r"gdk_pixbuf_from_pixdata|gdk_pixdata_\w+")),
    ("libgtk-3.so", "GTK's picture readers",
     re.compile(r"gtk_image_(?:new|set)_from_(?:file|resource)")),
    ("libgtk-3.so", "GTK's picture readers",
     re.compile(r"gtk_window_set_(?:default_)?icon_from_file")),
    ("libgtk-3.so", "GTK's icon theme's pictures decoded",
     re.compile(r"gtk_icon_(?:theme|info)_load_\w+")),
]
# The toolkit's decode entry points, by their demangled names: (what, the start of the name).
TOOLKIT_DECODES = [
    ("a picture loaded from a file or stream", re.compile(r"wxImage::LoadFile\(")),
    ("a picture loaded from a file or stream", re.compile(r"wxImage::CanRead\(")),
    ("a picture loaded from a file or stream", re.compile(r"wxImage::GetImageCount\(")),
    ("a picture loaded from a file or stream", re.compile(r"wxBitmap::LoadFile\(")),
    ("a picture loaded from a file or stream",
     re.compile(r"wx(?:Bitmap|Icon)::wx(?:Bitmap|Icon)\((?:wxString const&|char const\* const\*)")),
    ("a picture loaded from a file or stream", re.compile(r"wxCursor::wxCursor\(wxString const&")),
    ("a picture loaded from a file or stream",
     re.compile(r"wxIconBundle::(?:wxIconBundle|AddIcon)\((?:wxString const&|wxInputStream&)")),
    ("a PNG picture decoded", re.compile(r"wxBitmapHelpers::NewFromPNGData\(")),
    ("an XPM picture decoded", re.compile(r"wxImage::Create\(char const\* const\*\)")),
    ("the toolkit's image decoders handed out", re.compile(r"wxImage::FindHandler\w*\(")),
    ("the toolkit's image decoders handed out", re.compile(r"wxImage::sm_handlers$")),
    ("the toolkit's bitmap loaders handed out", re.compile(r"wxBitmapBase::FindHandler\(")),
    ("a picture read by the toolkit's SVG reader or from files of several sizes",
     re.compile(r"wxBitmapBundle::From(?:SVG\w*|Files|Resources?)\(")),
    ("a stock picture of the icon theme decoded",
     re.compile(r"wxArtProvider::Get(?:Bitmap|BitmapBundle|Icon|IconBundle)\(")),
    ("a text's picture block decoded", re.compile(r"wxRichTextImageBlock::Load\(")),
    ("a text's picture block decoded", re.compile(r"wxRichTextImageBlock::MakeImageBlock\w*\(")),
    ("a text's picture block decoded", re.compile(r"wxRichText\w+::WriteImage\(")),
    ("a text's picture block decoded", re.compile(r"wxRichText\w+::InsertImageWithUndo\(")),
    ("the toolkit's picture object of a text made or decoded",
     re.compile(r"wxRichTextImage::(?:wxRichTextImage|LoadImageCache|LoadAndScaleImageCache)\(")),
    ("a picture named in a resource file decoded",
     re.compile(r"wxXmlResourceHandler\w*::Get(?:Bitmap\w*|Icon\w*|ImageList|Animation)\(")),
    ("a picture named in a resource file decoded",
     re.compile(r"wxXmlResource::Load(?:Bitmap|Icon)\(")),
]
# The toolkit's classes that decode: every member of these, and of every class derived from
# them, read from the toolkit's libraries.
TOOLKIT_DECODERS = {
    "wxImageHandler": "the toolkit's image decoder",
    "wxXPMDecoder": "the toolkit's XPM decoder",
    "wxAnimationDecoder": "the toolkit's animation decoder",
    "wxAnimation": "an animation, which its loaders decode",
    "wxAnimationImpl": "an animation, which its loaders decode",
    "wxAnimationCtrlBase": "an animation control, which decodes what it loads",
    "wxBitmapXmlHandler": "a picture named in a resource file decoded",
    "wxIconXmlHandler": "a picture named in a resource file decoded",
    "wxHtmlWindowInterface": "the HTML renderer, whose image cells decode a page's pictures",
    "wxHtmlWinParser": "the HTML renderer, whose image cells decode a page's pictures",
    "wxHtmlDCRenderer": "the HTML renderer, whose image cells decode a page's pictures",
    "wxHtmlEasyPrinting": "the HTML renderer, whose image cells decode a page's pictures",
    "wxHtmlPrintout": "the HTML renderer, whose image cells decode a page's pictures",
    "wxHtmlHelpController": "the HTML renderer, whose image cells decode a page's pictures",
    "wxHtmlHelpWindow": "the HTML renderer, whose image cells decode a page's pictures",
}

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
        re.compile(r"(?:vtable|typeinfo) for wx\w+Handler$|wx\w+Handler::"
                   r"|wxImage::FindHandler\(wxString const&\)"),
        "AddImageHandlers registers the toolkit's image handlers not registered yet; the door "
        "replaces those of the forms it reads, and makes those of forms it never reads (PNM, "
        "PCX, IFF, TGA) refuse, when the start installs it (InstallPictureDoorHandlers)"),
    ("libapp_core_windows.a", "CHelpController.cpp.o"): (
        re.compile(r"(?:vtable|typeinfo) for wxHtml\w+$|wxHtml\w+::"),
        "the help window, which shows the program's own help pages from its folder: they hold "
        "no picture; one they gained would be decoded by the HTML renderer's image cell through "
        "the registered image handlers (the door's for its forms), a GIF by the toolkit's own "
        "GIF decoder"),
}
SPELLING_EXCEPTIONS = {
    "app/core/CSkinManager.cpp": (2, "the skin's pictures and its icon, as above"),
}

# The toolkit's files (--toolkit), wherever a link finds them: what holds for them.
TOOLKIT = "the toolkit: its decodes and decoder classes are listed above, the classes read from " \
          "its libraries"
# The system's libraries the programs link, by name (linkinputs.LinkInput.name, "*" for any
# text), in the compiler's own folders: what holds for each. The check reads none of them; what
# the program's objects reach of them is read above.
SYSTEM_LIBRARIES = {
    ("libpng", "libjpeg", "libtiff", "libgif"): "a decoder library the door links: its entry "
                                               "points are listed above (C_DECODES)",
    ("libgtk-3", "libgdk-3", "libgdk_pixbuf-2.0", "libcairo", "libcairo-gobject"):
        "GTK, GDK, gdk-pixbuf and cairo: their picture readers are listed above (C_DECODES)",
    ("libpango-1.0", "libpangocairo-1.0", "libharfbuzz", "libatk-1.0", "libgio-2.0",
     "libgobject-2.0", "libglib-2.0"): "text laid out, accessibility, GLib's objects, files and "
                                       "main loop: no picture decoded",
    ("libz", "libdeflate", "libexpat", "libicuuc", "libicudata", "libcares", "libcdio",
     "libiso9660", "libmpg123"): "compression, XML, Unicode, names looked up, discs and MP3 "
                                 "sound: no picture decoded",
    ("libm", "libmvec", "libpthread"): "the C library's mathematics and threads",
    ("libX11",): "the X window system's client, which a status window hands the keyboard on "
                 "through: no picture decoded",
}

# The toolkit's decodes that are virtual functions: an image's, a bitmap's, an icon's or a
# decoder's file or stream loaded (called through a reference, or taken by a pointer to
# member), a text control's picture written, a text's picture object decoded.
VIRTUAL_DECODES = re.compile(r"\b(?:LoadFile|WriteImage|LoadImageCache|LoadAndScaleImageCache)\b")


class Decodes:
    """The closed list of decode entry points, with the toolkit's decoder classes read from
    `toolkit_libraries` (kept in `cache`: objectsymbols.toolkit_classes)."""

    def __init__(self, toolkit_libraries=(), cache=None):
        self.decoders = {}
        if toolkit_libraries:
            derived = objectsymbols.toolkit_classes(toolkit_libraries, list(TOOLKIT_DECODERS),
                                                    cache)[1]
            for root, what in TOOLKIT_DECODERS.items():
                # A class without virtual functions has no type information: itself alone.
                for name in derived[root] | {root}:
                    self.decoders.setdefault(name, what)

    def what(self, mangled, demangled):
        """What the symbol decodes, or None."""
        # A class's type information runs nothing: a dynamic cast, a catch and the
        # sanitizers' check of a call's object name it, and none of them decodes.
        if demangled.startswith(("typeinfo for ", "typeinfo name for ")):
            return None
        if not mangled.startswith("_Z"):
            for _, what, pattern in C_DECODES:
                if pattern.fullmatch(mangled):
                    return what
            return None
        for what, pattern in TOOLKIT_DECODES:
            if pattern.search(demangled):
                return what
        if not objectsymbols.names_in(demangled) & self.decoders.keys():
            return None
        scope = objectsymbols.split_qualified(demangled)[0]
        for name in sorted(objectsymbols.names_in(scope) & self.decoders.keys()):
            return self.decoders[name]
        return None


def symbol_findings(objects, decodes, exceptions=None):
    """(where, what) of each decode entry point an object of `objects` references."""
    exceptions = EXCEPTIONS if exceptions is None else exceptions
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


def spelling_findings(objects, code, root, exceptions=None):
    """(where, what) of each virtual decode named in the code `objects` were compiled from
    (`code`, a CompiledCode) outside the door, beyond its exception, and of each object whose
    code cannot be read. `root`: the repository, which the exceptions' paths start from."""
    exceptions = SPELLING_EXCEPTIONS if exceptions is None else exceptions
    named, refused = code.find(objects, VIRTUAL_DECODES)
    found = [(str(obj), f"its code cannot be read: {why}") for obj, why in refused]
    uses = {}
    for file, line, name in sorted({use for used in named.values() for use in used}):
        relative = os.path.relpath(file, root).replace(os.sep, "/")
        if not relative.startswith(DOOR):
            uses.setdefault(relative, []).append((line, name))
    for relative, used in sorted(uses.items()):
        allowed = exceptions.get(relative, (0, ""))[0]
        found += [(f"{relative}:{line}", f"{name}: a virtual decode of the toolkit")
                  for line, name in used[allowed:]]
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--door", required=True, metavar="LIBRARY",
                        help="the door's library, which the check does not read")
    parser.add_argument("--toolkit", nargs="+", required=True, metavar="LIBRARY",
                        help="the toolkit's shared libraries, for its decoder classes")
    linkinputs.add_arguments(parser)
    objectsymbols.CompiledCode.add_arguments(parser)
    parser.add_argument("objects", nargs="*",
                        help="libraries and objects outside the door read beside the links'")
    arguments = parser.parse_args(argv[1:])
    links = linkinputs.from_arguments(arguments)
    if refusal := linkinputs.linker_refusal(links):
        print(refusal)
        return 1
    inputs = linkinputs.inputs_of(links)
    read, allowed, refused = linkinputs.sort(inputs, (arguments.toolkit, TOOLKIT),
                                             SYSTEM_LIBRARIES)
    door = os.path.realpath(arguments.door)
    if arguments.list:
        for line in linkinputs.listing(read, allowed, refused, lambda item: (
                "the door, not read" if os.path.realpath(item.path) == door else "read")):
            print(line)
        return 0
    trace = linktrace.Trace(links)
    paths = [item.path for item in read if os.path.realpath(item.path) != door]
    objects = objectsymbols.read_objects(paths + arguments.objects)
    found = linkinputs.refusals(refused) + objectsymbols.refusals(objects)
    try:
        decodes = Decodes(arguments.toolkit, objectsymbols.toolkit_classes_cache(arguments))
    except (OSError, ValueError) as error:
        found.append(("the toolkit's libraries", f"cannot be read: {error}"))
        decodes = Decodes()
    found += symbol_findings(objects, decodes)
    code = objectsymbols.CompiledCode.from_arguments(arguments)
    found += spelling_findings(objects, code, os.path.realpath(arguments.root))
    found += trace.findings(inputs)
    for where, what in found:
        print(f"{where}: {what}, outside the picture door ({DOOR})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
