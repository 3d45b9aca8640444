#!/usr/bin/env python3
"""The collector of the program's texts (scripts/resources/language_keys.py) on small sources:
each route by which a text reaches localize is followed, and what it cannot follow is reported."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "scripts", "resources"))
import language_keys  # noqa: E402

WRAPPERS = ("core/LocalText.h", """
inline wxString LocalText(const char* key, const char* defaultText)
{
    return wxutil::Localize(tovu::latin1String(defaultText), tovu::latin1String(key));
}
""")
LOCALIZE = ("core/ToolkitText.cpp", """
namespace wxutil {
wxString Localize(const tovu::String& defaultText, const tovu::String& key)
{
    return ToWx(tovu::localize(key, defaultText));
}
}
""")
LOCALIZE_HEADER = ("core/ToolkitText.h",
                   "wxString Localize(const tovu::String& defaultText, const tovu::String& key);")


def collect(*sources):
    files = [language_keys.SourceFile(path, text)
             for path, text in (WRAPPERS, LOCALIZE, LOCALIZE_HEADER) + sources]
    collector = language_keys.Collector(files)
    keys = {key: text for key, (text, where) in collector.run().items()}
    return keys, collector


class Routes(unittest.TestCase):
    def test_each_route_yields_its_keys_and_texts(self):
        cases = [
            ("a direct call, texts split over lines",
             'void f() { LocalText("slx.A.Direct", "One " "two"); }',
             {"slx.A.Direct": "One two"}),
            ("the framework's call with wrapped literals",
             'void f() { localize(text("tovu.A.Framework"), latin1Literal("Tab\\there")); }',
             {"tovu.A.Framework": "Tab\there"}),
            ("a helper whose parameters reach the call, default first",
             'wxString C::Hint(const char* english, const char* key) { return LocalText(key, english); }\n'
             'void g() { Hint("Align", "slx.A.Hint"); }',
             {"slx.A.Hint": "Align"}),
            ("rows of a table whose fields a loop passes on; a separator row is passed over",
             'struct Row { int id; const char* text; const char* key; const char* accel; };\n'
             'const Row kRows[] = {{1, "&Undo", "slx.A.Undo", "Ctrl+Z"}, {0, nullptr, nullptr, nullptr},\n'
             '                     {2, "&Redo", "slx.A.Redo", nullptr}};\n'
             'void f(const Row& row) { LocalText(row.key, row.text); }',
             {"slx.A.Undo": "&Undo", "slx.A.Redo": "&Redo"}),
            ("a braced temporary handed to a function taking the structure",
             'struct Entry { const char* xml; const char* key; const char* english; };\n'
             'wxString show(const Entry& e) { return LocalText(e.key, e.english); }\n'
             'wxString unit() { return show({nullptr, "slx.Unit.mm", "mm"}); }',
             {"slx.Unit.mm": "mm"}),
            ("a literal prefix and a field",
             'struct Error { const char* name; const char* text; };\n'
             'const Error kErrors[] = {{"NoDisc", "No disc."}, {"Busy", "Busy."}};\n'
             'wxString t(const Error& e) { return LocalText((std::string("slx.Err.") + e.name).c_str(), e.text); }',
             {"slx.Err.NoDisc": "No disc.", "slx.Err.Busy": "Busy."}),
            ("a parameter prefix copied into a local, with literal suffixes",
             'void C::Region(const char* key, const char* english) { LocalText(key, english); }\n'
             'void C::Wrap(const char* keyPrefix) { const std::string prefix(keyPrefix);\n'
             '  Region((prefix + "Back").c_str(), "Back"); Region((prefix + "Fold").c_str(), "Spine"); }\n'
             'void h() { Wrap("slx.Dvd."); }',
             {"slx.Dvd.Back": "Back", "slx.Dvd.Fold": "Spine"}),
            ("a literal of bytes that are no UTF-8 (a file signature) is no text",
             'bool png(const std::string& s) { return s.rfind("\\x89PNG\\r\\n", 0) == 0; }\n'
             'void f() { LocalText("slx.A.Png", "PNG"); }',
             {"slx.A.Png": "PNG"}),
        ]
        for name, source, expected in cases:
            with self.subTest(name):
                keys, collector = collect(("case.cpp", source))
                self.assertEqual(keys, expected)
                self.assertEqual(collector.unresolved, [])
                self.assertEqual(collector.stray_key_literals(), [])

    def test_what_cannot_be_followed_is_reported(self):
        keys, collector = collect(("case.cpp", """
            wxString f() { const wxString made = make(); return LocalText(made.c_str(), "Text"); }
            const char* const kUnused = "slx.A.Unreached";
            void g() { LocalText("slx.A.Twice", "First"); LocalText("slx.A.Twice", "Second"); }
        """))
        self.assertEqual(len(collector.unresolved), 1)
        self.assertTrue(collector.unresolved[0][0].startswith("case.cpp:"))
        self.assertEqual(collector.stray_key_literals(), ["case.cpp:3: slx.A.Unreached"])
        self.assertEqual(len(collector.conflicts), 1)
        self.assertIn("slx.A.Twice", collector.conflicts[0])

    def test_resource_texts_follow_the_toolkit(self):
        self.assertEqual(language_keys.xrc_text("_File"), "&File")
        self.assertEqual(language_keys.xrc_text("a__b"), "a_b")
        self.assertEqual(language_keys.xrc_text("&Next >>"), "&Next >>")
        self.assertEqual(language_keys.xrc_text("one\\ntwo"), "one\ntwo")


if __name__ == "__main__":
    unittest.main()
