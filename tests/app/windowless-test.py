#!/usr/bin/env python3
"""The check that the windowless libraries make and find no window (scripts/check-windowless.py),
on windows planted in sources compiled as the model's are (planted/windows/, built as a
windowless library of the program; planted/refused/, compiled here alike): the compiler
refuses the common windows, and the check names every other, by a symbol its object refers
to or defines or (a window the toolkit hands out inline) by its getter's name.

    windowless-test.py --objects OBJECT... --refused SOURCE... --command FILE
                       --toolkit LIBRARY... --program LIBRARY..."""
import argparse
import concurrent.futures
import importlib.util
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-windowless.py")
spec = importlib.util.spec_from_file_location("check_windowless", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

# (case, its source in planted/, what names it): ("refused", the name the compiler does not
# know), ("symbol", part of the symbol's demangled name), ("reaches", the library with windows
# it reaches) or ("name", the getter).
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
    ("the program's information box declared by hand", "windows/DeclaredInformationBox.cpp",
     [('symbol', 'slx::ShowInformation(')]),
    ("a helper of the program's boxes declared by hand", "windows/DeclaredBoxHelper.cpp",
     [('reaches', 'libapp_core_windows.a')]),
    ('a typedef of a window class', "windows/WindowTypedef.cpp", [('symbol', 'wxMessageDialog')]),
    ('a macro', "windows/Macro.cpp", [('symbol', 'wxMessageBox(')]),
    ('what makes no window', "windows/NoWindow.cpp", []),
]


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


def findings_of(objects, windows, program):
    """What the check names of each object and its source: {source file: [(kind, what)]}."""
    found = {source: [] for source in objects}
    by_object = {path: source for source, path in objects.items()}
    for where, what in check.symbol_findings(list(objects.values()), program, windows,
                                             exceptions={}):
        source = by_object[where.split(" ")[0]]
        symbol, reason = what.rsplit(": ", 1)
        library = reason.removeprefix("reaches ").split(",")[0]
        found[source].append(("reaches", library) if reason.startswith("reaches ") else
                             ("symbol", symbol))
    for source in objects:
        path = os.path.join(HERE, "planted", source)
        found[source] += [("name", what.split(":")[0])
                          for _, what in check.spelling_findings([path])]
    return found


class PlantedWindows(unittest.TestCase):
    def test_each_planted_window_is_refused_or_named(self):
        objects = {"windows/" + os.path.basename(path).removesuffix(".o"): path
                   for path in ARGUMENTS.objects}
        refused = {"refused/" + os.path.basename(path): path for path in ARGUMENTS.refused}
        self.assertEqual(set(objects) | set(refused), {file for _, file, _ in CASES},
                         "each planted source is a case")
        windows = check.Windows(ARGUMENTS.toolkit)
        self.assertGreater(len(windows.classes), check.MIN_TOOLKIT_WINDOWS)
        complaints = refusals(ARGUMENTS.command, list(refused.values()))
        found = findings_of(objects, windows, ARGUMENTS.program)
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
                mine = found[file]
                for kind, what in expected:
                    self.assertTrue(any(k == kind and what in w for k, w in mine),
                                    (kind, what, mine))
                if not expected:
                    self.assertEqual(mine, [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--objects", nargs="+", required=True)
    parser.add_argument("--refused", nargs="+", required=True, metavar="SOURCE")
    parser.add_argument("--command", required=True,
                        help="the compiler and its arguments, a few a line")
    parser.add_argument("--toolkit", nargs="+", required=True, metavar="LIBRARY")
    parser.add_argument("--program", nargs="*", default=[], metavar="LIBRARY")
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
