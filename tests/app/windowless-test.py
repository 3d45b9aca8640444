#!/usr/bin/env python3
"""The check that the windowless libraries make and find no window (scripts/check-windowless.py),
run as the build runs it with windows planted in sources compiled as the model's are
(planted/windows/, built as a windowless library of the program, and planted/lto/ for
link-time optimisation; planted/refused/, compiled here alike): the compiler refuses the
common windows, and the check names every other, by a symbol its object refers to or defines,
by its getter's name in the code it was compiled from, or as an object it cannot read. The
build's command line reads every input of the program's link, the windowless libraries as
such, and names each input of a planted program's link (checksupport.PlantedCheck).

    windowless-test.py --objects OBJECT... --refused SOURCE... --command FILE
                       --checks FOLDER --ninja PROGRAM --build FOLDER --program FILE
                       --lto OBJECT --late PROGRAM --late-inputs NAME=FILE...
                       --library-path FOLDER"""
import argparse
import concurrent.futures
import fnmatch
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

import checksupport

check = checksupport.load("check-windowless.py")

# (case, its source in planted/, what names it): ("refused", the name the compiler does not
# know), ("symbol", part of the symbol's demangled name and what the check says of it),
# ("reaches", the library with windows it reaches) or ("name", the getter).
CASES = [
    ('a message box', "refused/MessageBox.cpp", [("refused", 'wxMessageBox')]),
    ('a frame', "refused/Frame.cpp", [("refused", 'wxFrame')]),
    ('a dialog', "refused/Dialog.cpp", [("refused", 'wxDialog')]),
    ("the application object's top window", "refused/TopWindow.cpp", [("refused", 'wxTheApp')]),
    ("the top window with the application's header included", "windows/TopWindowIncluded.cpp",
     [('name', 'GetTopWindow')]),
    ('a member function of another class', "windows/MemberOfAnotherClass.cpp",
     [('symbol', 'wxMessageBox(')]),
    ('a lambda kept in a function object', "windows/KeptLambda.cpp", [('symbol', 'wxMessageBox(')]),
    ('a maker declared instead of included', "windows/DeclaredMaker.cpp",
     [('symbol', 'wxMessageBox(')]),
    ('a decltype return', "windows/DecltypeReturn.cpp",
     [('symbol', 'wxFrame::Create('), ('symbol', 'vtable for wxFrame')]),
    ('a rich tool tip', "windows/RichToolTip.cpp",
     [('symbol', 'Tip(wxWindow*)'), ('symbol', 'wxRichToolTip::ShowFor(wxWindow*')]),
    ("a text control of the rich text's headers", "windows/TextControl.cpp",
     [('symbol', 'wxTextCtrl::wxTextCtrl(wxWindow*')]),
    ('a window found', "windows/FoundWindow.cpp", [('symbol', 'wxGetActiveWindow()')]),
    ("a drawing context's window", "windows/DrawingContextWindow.cpp",
     [('name', 'GetWindow'), ('name', 'GetWindow')]),
    ("a drawing context's window, its getter pasted, through a reference",
     "windows/PastedGetter.cpp", [('name', 'GetWindow')]),
    ("the program's information box declared by hand", "windows/DeclaredInformationBox.cpp",
     [('symbol', 'slx::ShowInformation(')]),
    ("a helper of the program's boxes declared by hand", "windows/DeclaredBoxHelper.cpp",
     [('reaches', 'libapp_core_windows.a')]),
    ('a typedef of a window class', "windows/WindowTypedef.cpp", [('symbol', 'wxMessageDialog')]),
    ('a macro', "windows/Macro.cpp", [('symbol', 'wxMessageBox(')]),
    ("the toolkit's box for what must be told safely", "windows/SafeShowMessage.cpp",
     [('symbol', 'wxSafeShowMessage(wxString const&, wxString const&): wxSafeShowMessage is not')]),
    ("the toolkit's output to boxes", "windows/MessageOutputBox.cpp",
     [('symbol', 'wxMessageOutputMessageBox::Output(wxString const&): wxMessageOutputMessageBox '
                 'is not')]),
    ("GTK's message dialog", "windows/GtkDialog.cpp",
     [('symbol', 'gtk_message_dialog_new: not among the GTK'),
      ('symbol', 'gtk_dialog_run: not among the GTK')]),
    ("GTK's top windows", "windows/GtkTopLevels.cpp",
     [('symbol', 'gtk_window_list_toplevels: not among the GTK')]),
    ("GTK's message dialog declared by hand", "windows/DeclaredGtkDialog.cpp",
     [('symbol', 'gtk_message_dialog_new: not among the GTK'),
      ('symbol', 'gtk_dialog_run: not among the GTK')]),
    ('what makes no window', "windows/NoWindow.cpp", []),
]
# The windowless libraries app/README.md names, which the check must read as such.
WINDOWLESS = {"libapp_core.a", "libapp_paint.a", "libapp_document.a",
              "libapp_document_pictures.a", "libapp_editor_operations.a",
              "libapp_editor_clipboard.a", "libapp_editor_commands.a", "libframework_core.a",
              "libframework_platform.a", "libframework_platform_chf.a", "libframework_net.a"}


def refusals(command_file, sources):
    """The compiler's complaints about each of `sources` (path: text; None where it compiled),
    compiled with the compiler and arguments of `command_file`, a few a line."""
    with open(command_file, encoding="utf-8") as file:
        words = [word for line in file for word in shlex.split(line)]
    # An empty list of folders or definitions leaves its flag alone. The complaints are read in
    # the compiler's own words (LC_ALL=C: plain quotes).
    command = [word for word in words if word not in ("-I", "-D")]
    with tempfile.TemporaryDirectory(prefix="planted-") as folder:
        def build(source):
            result = subprocess.run(command + ["-c", source, "-o", os.path.join(
                folder, os.path.basename(source) + ".o")], capture_output=True, text=True,
                env=dict(os.environ, LC_ALL="C"))
            return source, None if result.returncode == 0 else result.stderr

        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            return dict(pool.map(build, sources))


class PlantedWindows(checksupport.PlantedCheck):
    name = "windowless"
    late = "gtk_window_new: not among the GTK and GDK functions"

    @classmethod
    def planted(cls):
        cls.objects = {"windows/" + os.path.basename(path).removesuffix(".o"):
                       os.path.normpath(path) for path in ARGUMENTS.objects}
        return ["--windowless", *cls.objects.values()]

    def test_each_planted_window_is_refused_or_named(self):
        refused = {"refused/" + os.path.basename(path): path for path in ARGUMENTS.refused}
        self.assertEqual(set(self.objects) | set(refused), {file for _, file, _ in CASES},
                         "each planted source is a case")
        self.assertEqual(self.status, 1, self.errors)
        complaints = refusals(ARGUMENTS.command, list(refused.values()))
        for name, file, expected in CASES:
            with self.subTest(name):
                if file in refused:
                    # Refused for the name the prefix header leaves undeclared or incomplete
                    # ('wxFrame', 'class wxFrame'), not for another.
                    errors = complaints[refused[file]]
                    self.assertIsNotNone(errors, "compiled")
                    self.assertIn(f"{expected[0][1]}'", errors)
                    continue
                # A window brings the symbols of its bases along: each expected one is among
                # them, and what makes no window is named for nothing.
                mine = (self.found.get(self.objects[file], [])
                        + self.found.get(os.path.basename(file), []))
                for kind, what in expected:
                    part = {"symbol": f": {what}", "reaches": f"reaches {what},",
                            "name": f": {what}: a window the toolkit hands out inline"}[kind]
                    self.assertTrue(any(part in line for line in mine), (kind, what, mine))
                if not expected:
                    self.assertEqual(mine, [])

    def test_the_windowless_libraries_are_read_as_such(self):
        windowless = {os.path.basename(path) for path, what in self.listed.items()
                      if what == "read: windowless"}
        self.assertEqual(WINDOWLESS - windowless, set(), "windowless, not read as such")

    def test_every_allowed_name_is_the_toolkits_or_gtks(self):
        # A scope the toolkit defines in its headers alone exports nothing: its name is there,
        # or (made by the toolkit's macros) in the objects of the windowless libraries.
        toolkit = check.Toolkit(checksupport.option(self.words, "--toolkit"))
        objects = checksupport.objectsymbols.read_objects(
            [path for path, what in self.listed.items() if what == "read: windowless"],
            references=False)
        flags = subprocess.run(["wx-config", "--cflags"], capture_output=True, text=True,
                               check=True).stdout.split()
        names = set(toolkit.outer)
        names.update(checksupport.objectsymbols.outer_name(symbol)
                     for obj in objects for symbol in obj.defined)
        for folder in (flag[2:] for flag in flags if flag.startswith("-I")):
            for directory, _, files in os.walk(folder):
                for file in files:
                    with open(os.path.join(directory, file), encoding="latin-1") as header:
                        names.update(re.findall(r"\b(?:_?wx|WX)\w+", header.read()))
        for name in check.ALLOWED_TOOLKIT:
            with self.subTest(name):
                self.assertTrue(any(fnmatch.fnmatchcase(outer, name) for outer in names))
        exported = set().union(*(checksupport.objectsymbols.exported(
            checksupport.system_library(stem))
            for stem in ("libgtk-3.so", "libgdk-3.so", "libgdk_pixbuf-2.0.so")))
        for name in check.ALLOWED_WINDOW_SYSTEM:
            with self.subTest(name):
                self.assertIn(name, exported)
                self.assertTrue(check.WINDOW_SYSTEM.fullmatch(name))

if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--objects", nargs="+", required=True)
    parser.add_argument("--refused", nargs="+", required=True, metavar="SOURCE")
    parser.add_argument("--command", required=True,
                        help="the compiler and its arguments, a few a line")
    checksupport.add_build_arguments(parser)
    ARGUMENTS, rest = parser.parse_known_args()
    checksupport.PlantedCheck.arguments = ARGUMENTS
    unittest.main(argv=[sys.argv[0]] + rest)
