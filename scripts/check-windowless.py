#!/usr/bin/env python3
"""Checks that the program's windowless parts make no window: the model (app/document) and what
the editor's commands do to it (app/editor/commands). A headless program links them without a
frame, so nothing they can reach may make or find one.

    check-windowless.py ROOT TOOLKIT_INCLUDE_DIR...

What makes a window is read from the sources, never listed by name:
- a window class: one of the toolkit's classes that derive from wxWindow, or one of the
  program's that derive from such a class;
- what takes a parent: in the toolkit as in the program, what makes a window is handed the
  window it will belong to as its `parent`, so a class whose constructor takes a window named
  parent, or a function that does, makes one (wxMessageBox, wxBusyInfo, wxPrintDialog,
  ShowInformation, ReportError);
- a function that returns a window (wxGetActiveWindow);
- in the program also a class that keeps one of these as a member (a guard that holds a status
  window), and a function whose code uses one, to a fixed point: a helper that shows a box
  behind a plain name counts too. A class's own functions are not followed, since what they
  call on objects cannot be told apart without the compiler's types. Names a source declares
  for itself are its own: a helper of one source does not stand for another's of that name.
A program header is a window header when it declares one of these. A toolkit header is one when
all it declares (with the port's header that it includes for its own, wx/busyinfo.h with
wx/generic/busyinfo.h) makes or keeps a window: a tool tip, which takes no parent, keeps one.
Keeping a window alone makes no name a maker: a drawing context or a rich text buffer keeps the
window it serves when it is made for one.

What the windowless code can reach is its own files and, transitively, every program header
they include. The check reports each include of a window header among them and each toolkit
name among them that makes a window. The names matter because every target compiles with one
precompiled <wx/wx.h> (app/core/WxPch.h), which declares the toolkit's common windows, dialogs
and message boxes without an include: an include rule alone would miss them. The precompiled
header holds none of the program's headers, so a program name is reached only by an include,
and the include rule is enough for those.

Prints each finding as "path:line: what" (naming, for a header outside the windowless folders,
the first windowless file that reaches it) and exits with 1 when there is one; exits with 2 when
the toolkit's headers yield too few window classes to trust the check."""
import os
import re
import sys

WINDOWLESS = ("app/document", "app/editor/commands")

# The toolkit has some 200 window classes; far fewer means its headers were not read.
MIN_TOOLKIT_WINDOWS = 100
# The toolkit's port of this platform: wx/x.h names its own declarations wx/<port>/x.h.
PORTS = ("gtk", "generic", "unix")

COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
PREPROCESSOR = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
ARGUMENTS = r"<([^<>]*(?:<[^<>]*>[^<>]*)*)>"
CLASS = re.compile(r"\b(?:class|struct)\s+(?:WXDLLIMPEXP_\w+\s+)?(\w+)\s*(?:final\s*)?"
                   r":(?!:)([^{;]*)\{")
TEMPLATE = re.compile(r"\btemplate\s*" + ARGUMENTS + r"\s*(?:class|struct)\s+(\w+)\s*"
                      r"(?:final\s*)?:(?!:)([^{;]*)\{")
TYPEDEF = re.compile(r"\btypedef\s+([\w\s:<>,]+?)\s+(\w+)\s*;|\busing\s+(\w+)\s*=\s*([^;]+);")
ALIAS = re.compile(r"^\s*#\s*define\s+(\w+)\s+(\w+)\s*$", re.M)
TEMPLATE_USE = re.compile(r"(\w+)\s*" + ARGUMENTS)
MACRO = re.compile(r"(?:wx)?[A-Z][A-Z0-9_]*")
FUNCTION_END = re.compile(r"\s*(?:(?:const|volatile|noexcept|override|final|&&?|=\s*0|"
                          r"=\s*default|=\s*delete)\s*)*(?:->.*|:(?!:).*)?$", re.S)
VARIABLE = re.compile(r"(\w+)\s*(?:\[[^\]]*\]\s*)?=\s*$")
BRACE = re.compile(r"[{}]")
BOUNDARY = re.compile(r"[{};]")
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")
USE = re.compile(r"(?:(\.|->)|(\w+)\s*::)?\s*\b([A-Za-z_]\w*)\b(?!\s*::)")
CLASS_NAME = re.compile(r"wx\w|C[A-Z]")
QUALIFIER = re.compile(r"\b\w+\s*::\s*")
CLASS_HEAD = re.compile(r"\b(?:class|struct|union)\s+"
                        r"(?:(?:WXDLLIMPEXP_\w+|alignas\s*\([^)]*\))\s+)*(\w+)\s*(?:final\s*)?"
                        r"(?::(?!:)(.*))?$", re.S)
ACCESS = re.compile(r"\b(?:public|protected|private|signals|slots)\s*:(?!:)")
CALLABLE = re.compile(r"(~?\w+(?:\s*::\s*~?\w+)*)\s*(?:<[^()]*>)?\s*\($")
PARENT = re.compile(r"parent", re.I)


def code_of(text):
    """The text with comments and literals blanked, lines kept."""
    return COMMENT_OR_LITERAL.sub(blank, text)


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def declarations_of(text):
    """The code of `text`: comments, literals and preprocessor lines blanked, lines kept."""
    return PREPROCESSOR.sub(blank, code_of(text))


def includes(text):
    """(line, is_system, target) of each include outside comments."""
    code = code_of(text).split("\n")
    for number, line in enumerate(text.split("\n"), 1):
        match = INCLUDE.match(line)
        if match and code[number - 1].lstrip().startswith("#"):
            yield number, match.group(1) == "<", match.group(2)


def split_top(text):
    """`text` split at commas outside brackets."""
    parts, depth, start = [], 0, 0
    for index, char in enumerate(text):
        if char in "(<[{":
            depth += 1
        elif char in ")>]}":
            depth -= 1
        elif char == "," and depth == 0:
            parts.append(text[start:index])
            start = index + 1
    parts.append(text[start:])
    return [part.strip() for part in parts if part.strip()]


def closing_parenthesis(code, start):
    """The index just past the parenthesis that closes the one at `start`."""
    depth = 0
    for index in range(start, len(code)):
        if code[index] == "(":
            depth += 1
        elif code[index] == ")":
            depth -= 1
            if depth == 0:
                return index + 1
    return len(code)


def callable_head(head):
    """(name, parameters, what precedes the name) of the function a head declares, or None.
    Macros before it (an event table) are passed over, and one that wraps a declaration
    (wxDEPRECATED(...)) gives the declaration."""
    depth = 0
    for index, char in enumerate(head):
        if char == "<":
            depth += 1
        elif char == ">":
            depth = max(depth - 1, 0)
        elif char == "(" and depth == 0:
            end = closing_parenthesis(head, index)
            match = CALLABLE.search(head[:index + 1])
            if not match:
                continue
            name = match.group(1).replace(" ", "")
            parameters = head[index + 1:end - 1]
            if MACRO.fullmatch(name.split("::")[-1]):
                inner = callable_head(parameters)
                if inner:
                    return inner
                continue
            if name.split("::")[-1] in ("operator", "decltype", "sizeof", "alignas"):
                return None
            if FUNCTION_END.match(head[end:]):
                return name, parameters, head[:match.start()]
    return None


def uses_in(code):
    """(qualifier, name) of each name `code` uses; calls on another object are left out."""
    return {(qualifier, name) for access, qualifier, name in USE.findall(code) if not access}


class Unit:
    """A class, function or variable at namespace scope, with what its declarations and code
    name."""

    def __init__(self, name):
        self.name = name
        self.is_class = False
        # Parameter lists of a class's constructors or of a function; a function's return types.
        self.parameters = []
        self.returns = []
        # (path, text) of a class's data members.
        self.members = []
        # (path, qualifier, name) of what its code uses.
        self.uses = set()

    def join(self, other):
        self.is_class |= other.is_class
        self.parameters += other.parameters
        self.returns += other.returns
        self.members += other.members
        self.uses |= other.uses


class Declarations:
    """What a set of files declares at namespace scope. A header's names are everyone's, keyed
    (None, name); a source's own are its alone, keyed (path, name), so that helpers of the same
    name in two sources stay apart. A class nested in a class counts as part of it."""

    def __init__(self):
        self.units = {}
        # Name: the headers that declare it.
        self.declared_in = {}
        self.namespaces = set()
        # (path, qualifier, unit) of what a source defines under a qualified name.
        self.qualified = []

    def unit(self, path, name, is_class=False):
        if path.endswith(".h"):
            self.declared_in.setdefault(name, set()).add(path)
            key = (None, name)
        else:
            key = (path, name)
        unit = self.units.setdefault(key, Unit(name))
        unit.is_class |= is_class
        return unit

    def read(self, path):
        try:
            with open(path, encoding="utf-8", errors="replace") as file:
                code = declarations_of(file.read())
        except OSError:
            return
        closing, stack = {}, []
        for match in BRACE.finditer(code):
            if match.group() == "{":
                stack.append(match.start())
            elif stack:
                closing[stack.pop()] = match.end()
        self.scan(code, closing, path, 0, len(code), None)

    def scan(self, code, closing, path, start, end, owner):
        """Reads the declarations between `start` and `end`, the body of class `owner` or
        (None) a namespace; `closing` maps each opening brace to the end of its block."""
        statement = start
        last = None
        for match in BOUNDARY.finditer(code, start, end):
            position = match.start()
            if position < statement:
                continue
            if match.group() == ";":
                self.statement(code[statement:position], path, owner)
                statement = position + 1
                continue
            if match.group() == "}":
                statement = position + 1
                continue
            head = ACCESS.sub(" ", code[statement:position]).strip()
            close = closing.get(position, end)
            if re.match(r"(?:inline\s+)?namespace\b|extern\b", head):
                # A namespace's declarations belong to the scope around it.
                self.namespaces.update(IDENTIFIER.findall(head))
                statement = position + 1
                continue
            class_head = CLASS_HEAD.search(head) if "(" not in head else None
            if re.search(r"\benum\b", head):
                pass
            elif class_head:
                name = owner or class_head.group(1)
                self.unit(path, name, True)
                self.scan(code, closing, path, position + 1, close - 1, name)
            else:
                found = callable_head(head)
                variable = VARIABLE.search(head) if owner is None and not found else None
                if found:
                    last = self.function(found, path, owner)
                elif variable:
                    last = self.unit(path, variable.group(1))
                if last is not None:
                    # A body, a braced member initialiser or a variable's initial value.
                    last.uses |= {(path,) + use for use in uses_in(code[position:close])}
            statement = close

    def function(self, found, path, owner):
        """The unit a function declared or defined with `found` (callable_head) adds to."""
        name, parameters, before = found
        parts = name.split("::")
        if owner is None and len(parts) > 1:
            # A class's member or a namespace's function: told apart once all is read.
            unit = Unit(parts[-1])
            self.qualified.append((path, parts[-2], unit))
        elif owner is not None:
            unit = self.unit(path, owner, True)
        else:
            unit = self.unit(path, parts[-1])
        if owner is None or parts[-1] == owner:
            unit.parameters.append(parameters)
        if owner is None:
            unit.returns.append(before)
        return unit

    def statement(self, text, path, owner):
        """A declaration ending in ";": a function, or a data member of class `owner`."""
        text = ACCESS.sub(" ", text).strip()
        if not text or re.match(r"(?:typedef|using|friend|template\s*<[^>]*>\s*friend)\b", text):
            return
        if re.search(r"\boperator\b", text):
            return
        found = callable_head(text)
        if found:
            if "=" not in text.split("(")[0]:
                self.function(found, path, owner)
        elif owner is not None:
            member = text.split("=")[0].split("{")[0]
            if len(IDENTIFIER.findall(member)) >= 2:
                self.unit(path, owner, True).members.append((path, member))

    def finish(self):
        """Joins what sources define to the headers' names they define, and each definition
        under a qualified name to its class or namespace."""
        for key in [key for key in self.units if key[0] and key[1] in self.declared_in]:
            self.units.setdefault((None, key[1]), Unit(key[1])).join(self.units.pop(key))
        for path, qualifier, unit in self.qualified:
            if qualifier in self.namespaces:
                name = unit.name
            else:
                name = qualifier
                unit.is_class = True
                if unit.name != qualifier:
                    unit.parameters, unit.returns = [], []
            key = (None, name) if name in self.declared_in else (path, name)
            self.units.setdefault(key, Unit(name)).join(unit)
        self.qualified = []
        return self

    def key(self, path, name):
        """The unit a name used in `path` stands for."""
        return (path, name) if (path, name) in self.units else (None, name)

    def used(self, unit):
        """The keys of what `unit` uses: a class's static member stands for its class."""
        for path, qualifier, name in unit.uses:
            if qualifier and qualifier not in self.namespaces:
                name = qualifier
            yield self.key(path, name)


def files_below(folder, extensions):
    for base, folders, names in os.walk(folder):
        folders.sort()
        for name in sorted(names):
            if name.endswith(extensions):
                yield os.path.join(base, name)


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


def takes_parent(parameters, windows):
    """Whether a parameter list hands over a window named parent."""
    for parameter in split_top(parameters):
        names = IDENTIFIER.findall(parameter.split("=")[0])
        if len(names) >= 2 and PARENT.search(names[-1]) and set(names[:-1]) & windows:
            return True
    return False


def makers(declarations, windows):
    """The keys of the window classes among `declarations`, of the classes that take a parent
    window and of the functions that take one or return a window."""
    making = set()
    for key, unit in declarations.units.items():
        if unit.is_class:
            made = unit.name in windows or any(takes_parent(p, windows) for p in unit.parameters)
        else:
            made = any(takes_parent(p, windows) for p in unit.parameters) or any(
                set(IDENTIFIER.findall(r)) & windows and re.search(r"[*&]", r)
                for r in unit.returns)
        if made:
            making.add(key)
    return making


def keepers(declarations, kept):
    """The keys of the classes among `declarations` with a data member of a type `kept` (a
    set of keys) names."""
    return {key for key, unit in declarations.units.items()
            if any(declarations.key(path, name) in kept
                   for path, member in unit.members for name in IDENTIFIER.findall(member))}


class Toolkit:
    """The toolkit's window classes, the names that make windows, and its window headers."""

    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        paths = [path for folder in include_dirs for path in files_below(folder, (".h",))]
        self.classes = Classes().read(paths)
        self.windows = self.classes.derived_from({"wxWindowBase", "wxWindow"})
        declarations = Declarations()
        for path in paths:
            declarations.read(path)
        declarations.finish()
        window_keys = {(None, name) for name in self.windows}
        made = makers(declarations, self.windows)
        self.making = {name for _, name in made} | self.windows
        # Keeping a window makes no name a maker: drawing contexts and rich text keep the
        # window they serve when made for one. A header that declares nothing else, though,
        # is about windows (a tool tip's).
        windowish = {name for _, name in made | keepers(declarations, window_keys)}
        self.declared = {}
        for name, headers in declarations.declared_in.items():
            for header in headers:
                self.declared.setdefault(self.relative(header), set()).add(name)
        self.windowish = windowish | self.windows

    def relative(self, path):
        for folder in self.include_dirs:
            if path.startswith(folder.rstrip("/") + "/"):
                return os.path.relpath(path, folder)
        return path

    def header_names(self, target):
        """What `target` (as included) declares, with its port's header, when all of that is
        about windows; empty otherwise."""
        folder, base = os.path.split(target)
        names = set().union(*(self.declared.get(header, set()) for header in
                              [target] + [os.path.join(folder, port, base) for port in PORTS]))
        return names if names <= self.windowish else set()


class Program:
    """The program's window classes, the names that make windows and its window headers, from
    the sources below app/."""

    def __init__(self, root, toolkit):
        paths = list(files_below(os.path.join(root, "app"), (".h", ".cpp")))
        classes = Classes().read(paths)
        classes.forwarding |= toolkit.classes.forwarding
        windows = classes.derived_from(toolkit.windows)
        declarations = Declarations()
        for path in paths:
            declarations.read(path)
        declarations.finish()
        # A class that keeps a window or a maker of one, and a function whose code uses one,
        # make windows too, to a fixed point. A class's own functions are not followed: what
        # they call on objects cannot be told apart without the compiler's types.
        making = makers(declarations, windows)
        outside = {(None, name) for name in windows | toolkit.making}
        while True:
            known = making | outside
            grown = keepers(declarations, known) | {
                key for key, unit in declarations.units.items()
                if not unit.is_class and key not in making
                and any(used in known for used in declarations.used(unit))}
            if grown <= making:
                break
            making |= grown
        self.headers = {}
        for scope, name in making:
            for header in declarations.declared_in.get(name, ()) if scope is None else ():
                self.headers.setdefault(os.path.relpath(header, root), set()).add(name)


def windowless(path):
    return path.startswith(tuple(folder + "/" for folder in WINDOWLESS))


def findings(root, toolkit, program):
    """(path, line, what) of each window the windowless folders can reach."""

    def check(path, reached_from, seen):
        """Findings in `path` and in the program headers it includes but the windowless
        ones."""
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
                text = file.read()
        except OSError:
            return
        suffix = f" (reached from {reached_from})" if reached_from else ""
        for number, system, target in includes(text):
            if system:
                made = toolkit.header_names(target)
                if made:
                    yield path, number, f"<{target}> declares {', '.join(sorted(made))}" + suffix
            elif target in program.headers:
                made = ", ".join(sorted(program.headers[target]))
                yield path, number, f"{target} declares {made}" + suffix
            elif not windowless(target) and target not in seen:
                seen.add(target)
                yield from check(target, reached_from or path, seen)
        # Macros included: a name a macro hides is used where it is expanded.
        for number, line in enumerate(code_of(text).split("\n"), 1):
            for name in sorted(set(IDENTIFIER.findall(line)) & toolkit.making):
                yield path, number, name + suffix

    # A header outside the windowless folders is read once, for the first file that reaches it.
    seen = set()
    for folder in WINDOWLESS:
        for path in files_below(os.path.join(root, folder), (".h", ".cpp")):
            yield from check(os.path.relpath(path, root), None, seen)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, include_dirs = argv[1], argv[2:]
    toolkit = Toolkit(include_dirs)
    if len(toolkit.windows) < MIN_TOOLKIT_WINDOWS:
        print(f"only {len(toolkit.windows)} window classes found below {' '.join(include_dirs)}",
              file=sys.stderr)
        return 2
    found = list(findings(root, toolkit, Program(root, toolkit)))
    for path, number, what in found:
        print(f"{path}:{number}: {what}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
