#!/usr/bin/env python3
"""The check that pictures are decoded only through the door (scripts/check-picture-door.py),
on decodes planted outside it (planted/decodes/, compiled by the build as a library of the
program is): whatever way a source spells its decode, the check names it, by a symbol its
object refers to or (a virtual decode, which leaves none) by its name.

    picture-door-test.py --objects OBJECT... --toolkit LIBRARY..."""
import argparse
import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-picture-door.py")
spec = importlib.util.spec_from_file_location("check_picture_door", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

PLANTED = os.path.join(HERE, "planted", "decodes")

# (case, its files in planted/decodes/, [(file, what names it)]): a finding names the symbol
# ("symbol", part of its demangled name) or the virtual decode ("name", the function's name).
CASES = [
    ('a bitmap from a file name with its form in a constant', ['Constant.cpp'],
     [('Constant.cpp', ('symbol', 'wxBitmap::wxBitmap(wxString const&, wxBitmapType)'))]),
    ('an image loaded from a file', ['ImageFile.cpp'],
     [('ImageFile.cpp', ('symbol', 'wxImage::LoadFile(wxString const&')),
      ('ImageFile.cpp', ('name', 'LoadFile'))]),
    ('an image made from a stream', ['ImageStream.cpp'],
     [('ImageStream.cpp', ('symbol', 'wxImage::LoadFile(wxInputStream&'))]),
    ('a picture loaded through a reference, by a virtual call', ['Virtual.cpp'],
     [('Virtual.cpp', ('name', 'LoadFile'))]),
    ("a typedef of the toolkit's image", ['Typedef.cpp'],
     [('Typedef.cpp', ('symbol', 'wxImage::LoadFile(wxString const&'))]),
    ("a macro that pastes the decode's name", ['Macro.cpp'],
     [('Macro.cpp', ('symbol', 'wxImage::LoadFile(wxString const&'))]),
    ('a helper in another file', ['Helper.cpp', 'Caller.cpp'],
     [('Helper.cpp', ('symbol', 'wxImage::LoadFile(wxString const&')),
      ('Helper.cpp', ('name', 'LoadFile'))]),
    ('an icon and a cursor from files', ['IconCursor.cpp'],
     [('IconCursor.cpp', ('symbol', 'wxCursor::wxCursor(wxString const&')),
      ('IconCursor.cpp', ('symbol', 'wxBitmap::wxBitmap(wxString const&'))]),
    ("the toolkit's SVG reader", ['Svg.cpp'],
     [('Svg.cpp', ('symbol', 'wxBitmapBundle::FromSVGFile('))]),
    ("a text's picture block decoded", ['Block.cpp'],
     [('Block.cpp', ('symbol', 'wxRichTextImageBlock::Load(wxImage&)'))]),
    ("the toolkit's picture object of a text made", ['TextPicture.cpp'],
     [('TextPicture.cpp', ('symbol', 'wxRichTextImage::wxRichTextImage('))]),
    ("the toolkit's own PNG decoder made", ['Handler.cpp'],
     [('Handler.cpp', ('symbol', 'vtable for wxPNGHandler')),
      ('Handler.cpp', ('symbol', 'vtable for wxImageHandler'))]),
    ('a picture decoded by gdk-pixbuf', ['Pixbuf.cpp'],
     [('Pixbuf.cpp', ('symbol', 'gdk_pixbuf_new_from_file'))]),
    ("gdk-pixbuf's animation loader", ['Animation.cpp'],
     [('Animation.cpp', ('symbol', 'gdk_pixbuf_animation_new_from_file')),
      ('Animation.cpp', ('symbol', 'gdk_pixbuf_animation_get_static_image'))]),
    ("gdk-pixbuf's incremental loader", ['Loader.cpp'],
     [('Loader.cpp', ('symbol', 'gdk_pixbuf_loader_close')),
      ('Loader.cpp', ('symbol', 'gdk_pixbuf_loader_get_pixbuf')),
      ('Loader.cpp', ('symbol', 'gdk_pixbuf_loader_new')),
      ('Loader.cpp', ('symbol', 'gdk_pixbuf_loader_write'))]),
    ('libpng by its versioned path', ['Png.cpp'],
     [('Png.cpp', ('symbol', 'png_create_read_struct'))]),
    ('libjpeg, libtiff and giflib', ['Libraries.cpp'],
     [('Libraries.cpp', ('symbol', 'DGifOpenFileName')),
      ('Libraries.cpp', ('symbol', 'TIFFOpen')),
      ('Libraries.cpp', ('symbol', 'jpeg_read_header'))]),
    ("cairo's PNG reader", ['Cairo.cpp'],
     [('Cairo.cpp', ('symbol', 'cairo_image_surface_create_from_png'))]),
    ('an SVG library declared instead of included', ['Rsvg.cpp'],
     [('Rsvg.cpp', ('symbol', 'rsvg_handle_new_from_file'))]),
    ('what leaves pictures alone', ['Clean.cpp'],
     []),
]


def findings_of(files, objects, decodes):
    """What the check names of one case's files: {(file, ("symbol" or "name", what))}."""
    found = set()
    for file in files:
        for _, what in check.symbol_findings([objects[file]], decodes, exceptions={}):
            found.add((file, ("symbol", what.split(": ")[0])))
    sources = [(f"app/editor/{file}", os.path.join(PLANTED, file)) for file in files]
    for where, what in check.spelling_findings(sources, exceptions={}):
        found.add((os.path.basename(where.split(":")[0]), ("name", what.split(":")[0])))
    return found


class PlantedDecodes(unittest.TestCase):
    def test_each_planted_decode_is_named(self):
        objects = {os.path.basename(path).removesuffix(".o"): path for path in ARGUMENTS.objects}
        self.assertEqual(set(objects), {file for _, files, _ in CASES for file in files},
                         "each planted source is a case")
        decodes = check.Decodes(ARGUMENTS.toolkit)
        for name, files, expected in CASES:
            with self.subTest(name):
                found = findings_of(files, objects, decodes)
                # Each expected part is in one finding, and what leaves pictures alone is
                # named for nothing.
                for file, (kind, what) in expected:
                    self.assertTrue(any(f == file and k == kind and what in w
                                        for f, (k, w) in found), (file, kind, what, found))
                if not expected:
                    self.assertEqual(found, set())


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--objects", nargs="+", required=True)
    parser.add_argument("--toolkit", nargs="+", required=True, metavar="LIBRARY")
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
