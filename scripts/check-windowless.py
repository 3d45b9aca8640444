#!/usr/bin/env python3
"""Checks that the program's windowless libraries make and find no window: the model
(app/document and its pictures), what the editor's commands do to it (app/editor/commands,
operations, clipboard) and the floors below them (app/core, app/paint, framework/). A headless
program links them without a frame, so nothing they reach may make or find one.

    check-windowless.py --windowless LIBRARY... --program LIBRARY... --toolkit LIBRARY...
                        [--sources FILE...]

The compiler refuses the common windows already: these libraries are compiled with a prefix
header that offers none of the toolkit's window headers (app/core/WindowlessPch.h), and see
the headers of no library with windows (cmake/ProjectHeaders.cmake). What a source includes
for itself, or declares by hand, is found in the libraries' objects instead (their ELF
symbols and relocations), however the source spelt it. A windowless object breaches when it
references or defines
- a member, constructor, vtable or typeinfo of a window class of the toolkit (one that derives
  from wxWindowBase, read from the type information of the toolkit's libraries) or of its GUI
  application class (wxAppBase: the top window);
- a toolkit function that takes or hands out a window (a window class among its parameters,
  wxMessageBox, wxGetTopLevelParent), or one of those that find a window without naming one
  (FINDERS);
- a symbol that only a library with windows defines (a box, a question, a status window of
  the program, a member of a window class of the program).
A window the toolkit hands out inline and used through virtual calls alone leaves no symbol:
the getters that do so (GETTERS) are found by their names in the windowless sources. The one
exception is named below with what holds for it.

Prints each finding as "where: what" and exits with 1 when there is one; exits with 2 when the
toolkit's libraries yield too few window classes to trust the check."""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import objectsymbols  # noqa: E402

# The toolkit has some 280 window classes; far fewer means its libraries were not read.
MIN_TOOLKIT_WINDOWS = 100
# Toolkit functions that find a window but name no window class in their symbol.
FINDERS = {"wxGetActiveWindow", "wxFindWindowAtPoint", "wxFindWindowAtPointer",
           "wxGenericFindWindowAtPoint", "wxTopLevelWindows", "wxFindSuitableParent"}
# Library file, object file: (pattern of what it may refer to, what holds). The object is of one
# source (SKIP_UNITY_BUILD_INCLUSION), so that no other source shares the exception.
EXCEPTIONS = {
    ("libapp_core.a", "StockLabels_gtk.cpp.o"): (
        re.compile(r"typeinfo(?: name)? for wx(?:Dialog|MessageDialog(?:Base)?)$"
                   r"|wxMessageDialogBase::Set\w*Labels?\(|wxModalDialogHook::"),
        "the hook that gives message boxes their translated standard labels: the toolkit hands "
        "it each box a window library shows, and it tells message boxes apart from the other "
        "dialogs; it makes and finds none"),
}
# Inline getters of classes the model uses (a drawing context, a graphics context, a rich text
# buffer, the application object) that hand out a window without leaving a symbol.
GETTERS = re.compile(r"\b(?:GetWindow|GetTopWindow|GetRichTextCtrl)\b")


class Windows:
    """The toolkit's window classes and GUI application classes, read from its libraries."""

    def __init__(self, toolkit_libraries):
        classes = objectsymbols.ToolkitClasses(toolkit_libraries)
        self.classes = classes.derived_from("wxWindowBase")
        self.applications = classes.derived_from("wxAppBase")

    def what(self, demangled):
        """Why the symbol is a window's, or None."""
        scope, name, parameters = objectsymbols.split_qualified(demangled)
        scope_names = objectsymbols.names_in(scope)
        if scope_names & self.classes:
            return "a window of the toolkit"
        if scope_names & self.applications:
            return "the toolkit's application object, which finds the windows"
        if objectsymbols.names_in(parameters) & self.classes:
            return "takes or hands out a window"
        if not scope and name in FINDERS:
            return "finds a window"
        return None


def symbol_findings(windowless, program, windows, exceptions=None):
    """(where, what) of each window a windowless object references or defines, beyond its
    exception."""
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    objects = objectsymbols.read_objects(windowless)
    others = objectsymbols.read_definitions(program)
    inside = set().union(*(o.defined for o in objects))
    above = {}
    for other in others:
        for symbol in other.strong:
            above.setdefault(symbol, other.library or other.path)
    names = objectsymbols.demangle(set().union(*(o.called | o.defined for o in objects)))
    found = []
    for obj in objects:
        allowed = exceptions.get((obj.library or "", obj.name), (None, ""))[0]
        sources = ", ".join(os.path.basename(s) for s in obj.sources())
        where = f"{obj}" + (f" [{sources}]" if sources else "")
        for symbol in sorted(obj.called | obj.defined, key=names.get):
            what = windows.what(names[symbol])
            if what and symbol in obj.defined:
                what = "defines code of a window: " + what
            elif not what and symbol in obj.called and symbol in above \
                    and symbol not in inside:
                what = f"reaches {above[symbol]}, a library with windows"
            if what and not (allowed and allowed.search(names[symbol])):
                found.append((where, f"{names[symbol]}: {what}"))
    return found


def files_of(paths):
    """The files `paths` names, a folder's headers (its links included) for a folder."""
    for path in paths:
        if not os.path.isdir(path):
            yield path
            continue
        for folder, folders, names in os.walk(path, followlinks=True):
            folders.sort()
            yield from (os.path.join(folder, name) for name in sorted(names)
                        if name.endswith((".h", ".inc")))


def spelling_findings(paths):
    """(where, what) of each inline window getter named in the sources `paths` (files, or
    folders of headers)."""
    found = []
    for path in files_of(paths):
        with open(path, encoding="utf-8", errors="replace") as file:
            code = objectsymbols.code_of(file.read())
        for match in GETTERS.finditer(code):
            found.append((f"{os.path.realpath(path)}:{objectsymbols.line_of(code, match.start())}",
                          f"{match.group(0)}: a window the toolkit hands out inline"))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--windowless", nargs="+", required=True, metavar="LIBRARY")
    parser.add_argument("--program", nargs="*", default=[], metavar="LIBRARY",
                        help="the program's other libraries")
    parser.add_argument("--toolkit", nargs="+", required=True, metavar="LIBRARY",
                        help="the toolkit's shared libraries")
    parser.add_argument("--sources", nargs="*", default=[], metavar="PATH",
                        help="the windowless libraries' sources, and folders of their headers")
    arguments = parser.parse_args(argv[1:])
    windows = Windows(arguments.toolkit)
    if len(windows.classes) < MIN_TOOLKIT_WINDOWS:
        print(f"only {len(windows.classes)} window classes found in {' '.join(arguments.toolkit)}",
              file=sys.stderr)
        return 2
    found = symbol_findings(arguments.windowless, arguments.program, windows)
    found += spelling_findings(arguments.sources)
    for where, what in found:
        print(f"{where}: {what}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
