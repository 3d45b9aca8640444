#!/usr/bin/env python3
"""Checks that the program's windowless parts use no window: the model (app/document) and what
the editor's commands do to it (app/editor/commands). Every target of the program shares one
precompiled <wx/wx.h>, so their sources see each window class without including it; only this
check keeps them out.

    check-windowless.py ROOT TOOLKIT_INCLUDE_DIR...

A window class is one of the toolkit's classes that derive from wxWindow (read from the headers
below the include folders), or a class of the program (app/) that derives from one; the
toolkit's functions that show a dialog of their own (wxMessageBox and the like) count with them.
Prints each use, as "path:line: name", and exits with 1 when there is one; exits with 2 when the
toolkit's headers yield too few window classes to trust the check."""
import os
import re
import sys

WINDOWLESS = ("app/document", "app/editor/commands")
DIALOG_FUNCTIONS = {
    "wxMessageBox", "wxInfoMessageBox", "wxGetTextFromUser", "wxGetPasswordFromUser",
    "wxGetNumberFromUser", "wxGetSingleChoice", "wxGetSingleChoiceIndex",
    "wxGetSelectedChoices", "wxGetMultipleChoices", "wxFileSelector", "wxFileSelectorEx",
    "wxLoadFileSelector", "wxSaveFileSelector", "wxDirSelector", "wxGetColourFromUser",
    "wxGetFontFromUser", "wxShowTip", "wxAboutBox",
}
# The toolkit has some 200 window classes; far fewer means its headers were not read.
MIN_TOOLKIT_WINDOWS = 100

COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
ARGUMENTS = r"<([^<>]*(?:<[^<>]*>[^<>]*)*)>"
CLASS = re.compile(r"\b(?:class|struct)\s+(?:WXDLLIMPEXP_\w+\s+)?(\w+)\s*(?:final\s*)?"
                   r":(?!:)([^{;]*)\{")
TEMPLATE = re.compile(r"\btemplate\s*" + ARGUMENTS + r"\s*(?:class|struct)\s+(\w+)\s*"
                      r"(?:final\s*)?:(?!:)([^{;]*)\{")
TYPEDEF = re.compile(r"\btypedef\s+([\w\s:<>,]+?)\s+(\w+)\s*;|\busing\s+(\w+)\s*=\s*([^;]+);")
ALIAS = re.compile(r"^\s*#\s*define\s+(\w+)\s+(\w+)\s*$", re.M)
TEMPLATE_USE = re.compile(r"(\w+)\s*" + ARGUMENTS)
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")
CLASS_NAME = re.compile(r"wx\w|C[A-Z]")
QUALIFIER = re.compile(r"\b\w+\s*::\s*")


def code_of(text):
    """The text with comments and literals blanked, lines kept."""
    return COMMENT_OR_LITERAL.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


class Classes:
    """What the sources say each name derives from."""

    def __init__(self):
        self.clauses = {}
        # Templates that derive from their own argument (wxScrolled<T> from T).
        self.forwarding = set()

    def read(self, paths):
        for path in paths:
            try:
                with open(path, encoding="utf-8", errors="replace") as file:
                    code = code_of(file.read())
            except OSError:
                continue
            for params, name, clause in TEMPLATE.findall(code):
                own = {part.split()[-1] for part in params.split(",") if part.split()}
                if own & set(IDENTIFIER.findall(clause)):
                    self.forwarding.add(name)
            for name, clause in CLASS.findall(code):
                self.clauses.setdefault(name, []).append(clause)
            for old_type, old_name, new_name, new_type in TYPEDEF.findall(code):
                self.clauses.setdefault(old_name or new_name, []).append(old_type or new_type)
            # A macro that names a class under another name joins the two both ways.
            for alias, target in ALIAS.findall(code):
                self.clauses.setdefault(alias, []).append(target)
                self.clauses.setdefault(target, []).append(alias)
        return self

    def bases(self, clause):
        """The names a base clause derives from: template arguments only where the template
        derives from its argument."""
        names = set()

        def strip(match):
            if match.group(1) in self.forwarding:
                names.update(IDENTIFIER.findall(match.group(2)))
            return match.group(1)

        names.update(IDENTIFIER.findall(TEMPLATE_USE.sub(strip, QUALIFIER.sub("", clause))))
        return names

    def derived_from(self, roots):
        """The roots and every class name (the toolkit's "wx...", the program's "C...") whose
        bases lead to one of them; names local to a class ("Base") stay out."""
        bases = {name: set().union(*(self.bases(c) for c in clauses))
                 for name, clauses in self.clauses.items() if CLASS_NAME.match(name)}
        result = set(roots)
        grown = True
        while grown:
            grown = False
            for name, names in bases.items():
                if name not in result and names & result:
                    result.add(name)
                    grown = True
        return result


def files_below(folder, extensions):
    for base, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(extensions):
                yield os.path.join(base, name)


def window_classes(root, include_dirs):
    """The toolkit's window classes, and those with the program's added."""
    toolkit = Classes().read(path for folder in include_dirs
                             for path in files_below(folder, (".h",)))
    windows = toolkit.derived_from({"wxWindowBase", "wxWindow"})
    program = Classes().read(files_below(os.path.join(root, "app"), (".h", ".cpp")))
    program.forwarding |= toolkit.forwarding
    return windows, program.derived_from(windows)


def uses(root, windows):
    """(path, line, name) of each use of a window under the windowless folders."""
    names = windows | DIALOG_FUNCTIONS
    for folder in WINDOWLESS:
        for path in files_below(os.path.join(root, folder), (".h", ".cpp")):
            with open(path, encoding="utf-8", errors="replace") as file:
                code = code_of(file.read())
            for number, line in enumerate(code.split("\n"), 1):
                for name in IDENTIFIER.findall(line):
                    if name in names:
                        yield os.path.relpath(path, root), number, name


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, include_dirs = argv[1], argv[2:]
    toolkit, windows = window_classes(root, include_dirs)
    if len(toolkit) < MIN_TOOLKIT_WINDOWS:
        print(f"only {len(toolkit)} window classes found below {' '.join(include_dirs)}",
              file=sys.stderr)
        return 2
    found = list(uses(root, windows))
    for path, number, name in found:
        print(f"{path}:{number}: {name}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
