#!/usr/bin/env python3
"""The check that pictures are decoded only through the door (scripts/check-picture-door.py),
run as the build runs it with decodes planted outside the door (planted/decodes/, compiled by
the build as a library of the program is, and planted/lto/ for link-time optimisation):
whatever way a source spells its decode, the check names it, by a symbol its object refers to,
by the name of a virtual decode in the code it was compiled from, or as an object it cannot
read. Its lists of decodes name what the toolkit and the libraries export, and the build's
command line reads every input of the program's link but the door, and names each input of a
planted program's link (checksupport.PlantedCheck).

    picture-door-test.py --objects OBJECT... --checks FOLDER --ninja PROGRAM --build FOLDER
                         --program FILE --lto OBJECT --late PROGRAM --late-inputs NAME=FILE...
                         --library-path FOLDER"""
import argparse
import os
import sys
import unittest

import checksupport

check = checksupport.load("check-picture-door.py")

# (case, its files in planted/decodes/ (the first a planted object), [(file, what names it)]):
# a finding names the symbol ("symbol", part of its demangled name and what the check says of
# it) or the virtual decode ("name", the function's name).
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
     [('Macro.cpp', ('symbol', 'wxImage::LoadFile(wxString const&')),
      ('Macro.cpp', ('name', 'LoadFile'))]),
    ("a decode's name pasted by a macro, called through a reference", ['PastedReference.cpp'],
     [('PastedReference.cpp', ('name', 'LoadFile'))]),
    ('a helper in another file', ['Helper.cpp', 'Caller.cpp'],
     [('Helper.cpp', ('symbol', 'wxImage::LoadFile(wxString const&')),
      ('Helper.cpp', ('name', 'LoadFile'))]),
    ('a helper whose name ends in .hpp', ['HelperHppCaller.cpp'],
     [('HelperHpp.hpp', ('name', 'LoadFile'))]),
    ("a handler's LoadFile through a pointer to member", ['HandlerMember.cpp'],
     [('HandlerMember.cpp', ('name', 'LoadFile'))]),
    ('an icon and a cursor from files', ['IconCursor.cpp'],
     [('IconCursor.cpp', ('symbol', 'wxCursor::wxCursor(wxString const&')),
      ('IconCursor.cpp', ('symbol', 'wxBitmap::wxBitmap(wxString const&'))]),
    ('a bitmap from the bytes of a PNG picture', ['PngData.cpp'],
     [('PngData.cpp', ('symbol', 'wxBitmapHelpers::NewFromPNGData('))]),
    ("the toolkit's SVG reader", ['Svg.cpp'],
     [('Svg.cpp', ('symbol', 'wxBitmapBundle::FromSVGFile('))]),
    ("a text's picture block decoded", ['Block.cpp'],
     [('Block.cpp', ('symbol', 'wxRichTextImageBlock::Load(wxImage&)'))]),
    ("the toolkit's picture object of a text made", ['TextPicture.cpp'],
     [('TextPicture.cpp', ('symbol', 'wxRichTextImage::wxRichTextImage('))]),
    ("the toolkit's own PNG decoder made", ['Handler.cpp'],
     [('Handler.cpp', ('symbol', 'vtable for wxPNGHandler')),
      ('Handler.cpp', ('symbol', 'vtable for wxImageHandler'))]),
    ('an animation made from a file name', ['AnimationFile.cpp'],
     [('AnimationFile.cpp', ('symbol', 'wxAnimation::wxAnimation(wxString const&'))]),
    ("the animation's GIF decoder found, and its virtual Load", ['AnimationHandler.cpp'],
     [('AnimationHandler.cpp', ('symbol', 'wxAnimation::FindHandler(wxAnimationType): an '
                                          'animation'))]),
    ('a picture named in a resource file', ['ResourceBitmap.cpp'],
     [('ResourceBitmap.cpp', ('symbol', 'wxXmlResource::LoadBitmap(wxString const&)'))]),
    ("a page of the HTML renderer", ['HtmlPage.cpp'],
     [('HtmlPage.cpp', ('symbol', 'wxHtmlWindow::Create(wxWindow*, int, wxPoint const&, '
                                  'wxSize const&, long, wxString const&): the HTML renderer'))]),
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

# The door's library, the one the check does not read.
DOOR_LIBRARY = "libapp_document_pictures.a"


class PlantedDecodes(checksupport.PlantedCheck):
    name = "picture-door"
    late = "gdk_pixbuf_new_from_file: gdk-pixbuf's loaders"

    @classmethod
    def planted(cls):
        cls.objects = {os.path.basename(path).removesuffix(".o"): os.path.normpath(path)
                       for path in ARGUMENTS.objects}
        return list(cls.objects.values())

    def test_each_planted_decode_is_named(self):
        self.assertEqual(set(self.objects), {file for _, files, _ in CASES for file in files},
                         "each planted source is a case")
        self.assertEqual(self.status, 1, self.errors)
        for name, files, expected in CASES:
            with self.subTest(name):
                mine = {file: self.found.get(self.objects.get(file), []) + self.found.get(file, [])
                        for file in {*files, *(file for file, _ in expected)}}
                # Each expected part is in one finding, and what leaves pictures alone is
                # named for nothing.
                for file, (kind, what) in expected:
                    part = {"symbol": f": {what}",
                            "name": f": {what}: a virtual decode of the toolkit"}[kind]
                    self.assertTrue(any(part in line for line in mine[file]), (file, kind, what))
                if not expected:
                    self.assertEqual(sum(mine.values(), []), [])

    def test_the_door_is_the_one_library_not_read(self):
        door = [path for path, what in self.listed.items() if what == "the door, not read"]
        self.assertEqual([os.path.basename(path) for path in door], [DOOR_LIBRARY])

    def test_every_decode_listed_is_exported(self):
        toolkit = checksupport.objectsymbols.ToolkitClasses(
            checksupport.option(self.words, "--toolkit"))
        names = checksupport.objectsymbols.demangle(toolkit.exported).values()
        for what, pattern in check.TOOLKIT_DECODES:
            with self.subTest(pattern.pattern):
                self.assertTrue(any(pattern.search(name) for name in names))
        outer = set(map(checksupport.objectsymbols.outer_name, toolkit.exported))
        for root in check.TOOLKIT_DECODERS:
            with self.subTest(root):
                self.assertIn(root, outer)
        for stem, what, pattern in check.C_DECODES:
            with self.subTest(pattern.pattern):
                library = checksupport.system_library(stem)
                self.assertIsNotNone(library, stem)
                exported = checksupport.objectsymbols.exported(library)
                self.assertTrue(any(pattern.fullmatch(name) for name in exported))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--objects", nargs="+", required=True)
    checksupport.add_build_arguments(parser)
    ARGUMENTS, rest = parser.parse_known_args()
    checksupport.PlantedCheck.arguments = ARGUMENTS
    unittest.main(argv=[sys.argv[0]] + rest)
