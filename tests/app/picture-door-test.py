#!/usr/bin/env python3
"""The check that pictures are decoded only through the door (scripts/check-picture-door.py),
on a small program of its own: each kind of toolkit decode it must catch, what it must leave
alone, and its named exceptions counted."""
import importlib.util
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-picture-door.py")
spec = importlib.util.spec_from_file_location("check_picture_door", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

PROGRAM = {
    "app/editor/CDecodes.cpp": """#include "app/document/pictures/PictureDoor.h"
#include <png.h>
void decodes(const wxString& path, wxInputStream& stream, wxRichTextImageBlock& block)
{
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_PNG);
    wxImage fromStream(stream, wxBITMAP_TYPE_JPEG);
    auto bitmap = std::make_unique<wxBitmap>(path,
                                             wxBITMAP_TYPE_BMP);
    block.Load(image);
    picture->GetImageBlock().Load(image);
    paragraph->AppendChild(new wxRichTextImage(block, paragraph));
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    wxIcon icon;
    icon.LoadFile(path, wxBITMAP_TYPE_ANY);
}
""",
    "app/document/CLeftAlone.cpp": """// image.LoadFile(path, wxBITMAP_TYPE_PNG) in a comment
/* new wxRichTextImage(block) */
void encodes(wxImage& image, wxOutputStream& out, const std::string& bytes)
{
    const char* text = "wxImage image(stream, wxBITMAP_TYPE_PNG); LoadFile(";
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    const wxImage decoded = DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "'p'");
    auto* shown = dynamic_cast<wxRichTextImage*>(object);
    CRichTextXMLHandler().DoLoadFile(buffer, stream);
    wxImage blank(20, 10);
}
""",
    "app/document/pictures/CReader.cpp": """#include <png.h>
wxImage read(wxInputStream& in) { wxImage image; image.LoadFile(in, wxBITMAP_TYPE_BMP); }
""",
    "app/core/CSkin.cpp": """void load(wxImage& image, const wxString& path)
{
    image.LoadFile(path, wxBITMAP_TYPE_PNG);
    image.LoadFile(path, wxBITMAP_TYPE_JPEG);
}
""",
    "tests/app/DecodeTest.cpp": """wxImage reference(path, wxBITMAP_TYPE_PNG);
""",
}


def write(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)


class PictureDoor(unittest.TestCase):
    def test_reports_each_decode_outside_the_door_beyond_its_exception(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, PROGRAM)
            exceptions = {("app/core/CSkin.cpp", "a picture loaded from a file or stream"):
                          (1, "the skin")}
            self.assertEqual(check.breaches(root, exceptions), [
                ("app/core/CSkin.cpp", 4, "a picture loaded from a file or stream"),
                ("app/editor/CDecodes.cpp", 2, "the decoder library png.h"),
                ("app/editor/CDecodes.cpp", 6, "a picture loaded from a file or stream"),
                ("app/editor/CDecodes.cpp", 7, "a toolkit picture made from a file or stream"),
                ("app/editor/CDecodes.cpp", 8, "a toolkit picture made from a file or stream"),
                ("app/editor/CDecodes.cpp", 10, "a text's picture block loaded"),
                ("app/editor/CDecodes.cpp", 11, "a text's picture block loaded"),
                ("app/editor/CDecodes.cpp", 12, "the toolkit's picture object of a text made"),
                ("app/editor/CDecodes.cpp", 13, "a picture decoded by gdk-pixbuf"),
                ("app/editor/CDecodes.cpp", 15, "a picture loaded from a file or stream"),
                ("app/editor/CDecodes.cpp", 15, "a picture of any form loaded"),
            ])

    def test_a_clean_program_passes_and_one_use_fails(self):
        with tempfile.TemporaryDirectory() as root:
            clean = {path: text for path, text in PROGRAM.items()
                     if path not in ("app/editor/CDecodes.cpp", "app/core/CSkin.cpp")}
            write(root, clean)
            self.assertEqual(check.main(["check-picture-door.py", root]), 0)
            write(root, {"resources/themes/CTheme.cpp": "wxBitmap picture(path, wxBITMAP_TYPE_GIF);\n"})
            self.assertEqual(check.main(["check-picture-door.py", root]), 1)


if __name__ == "__main__":
    unittest.main()
