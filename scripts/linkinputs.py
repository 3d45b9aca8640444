"""What a program's link reads, for the checks on what the program's libraries reach
(check-picture-door.py, check-windowless.py): the link command the build runs for the program,
as ninja runs it, and each input its words name, wherever it lies. Every word is read: the
compiler driver's (its -l, -L and -T, response files, inputs), and the linker's own, which
-Wl, and -Xlinker hand on and which are split into the linker's words (--whole-archive, -L,
-l and -l:file, -Bstatic, --push-state, groups, -T, response files, inputs); an input that is a
linker script is read for what its INPUT, GROUP, AS_NEEDED, STARTUP, SEARCH_DIR and INCLUDE name
(scripts/linkerscript.py). A library named with -l is found as the linker finds it: in every
-L folder, the driver's first (what the command gives it), then the compiler's own and those of
LIBRARY_PATH, as the driver hands them on, then the linker's; then the linker's defaults; a
shared library before a static one in each, but after -Bstatic or -static. What an input is,
is read from the file, not from its name. A word neither table below knows is refused, naming
it, unless it is known to name no input. A link run by a linker other than the GNU linker
(ld.bfd), whose own account of the link the checks do not read, is refused as a whole, naming
the linker and how to build with GNU ld instead (linker_refusal). The driver's own
start files and libraries (the C and C++ run-time) are not on the line and are not among the
inputs: the linker's trace of an empty program's link names them (scripts/linktrace.py).

A check reads the objects and static libraries, allows the toolkit's exact files and the
system's libraries its rules name (each with its reason), and refuses every other input, naming
it: a shared library of the project or one of the system no rule lists, a library the linker
would not find, a file that is missing or of no kind the checks read. The system's libraries
are those in the compiler's own folders, not those LIBRARY_PATH adds."""
import fnmatch
import functools
import os
import re
import shlex
import shutil
import subprocess

import linkerscript

# Where a response file or a linker script may lead back to itself, the reading stops.
MAX_DEPTH = 16

# The driver's words that name no input: optimisation, debugging, code generation and machine
# options, definitions, warnings but -Wl, (the linker's words), the language standard, and the
# kind of program and run-time it links (whose files the trace of an empty program names).
_DRIVER_NO_INPUT = re.compile(
    r"-(?:O\S*|g\S*|f\S+|m\S+|[DU]\S+|W(?!l,)\S*|std=\S+|w|pipe|pthread|pie|no-pie|static-pie|"
    r"rdynamic|s|shared|static|static-lib\S+|shared-libgcc|nostdlib(?:\+\+)?|nostartfiles|"
    r"nodefaultlibs|nolibc|pg?|-coverage)")
# The driver's options whose value, in the next word, names no input.
_DRIVER_VALUES = {"-o", "-u", "-z"}
# Sources the driver would compile before it links.
_SOURCES = re.compile(r".+\.(?:c|cc|cp|cpp|cxx|c\+\+|C|CPP|i|ii|s|S|sx|m|mm|M|mi|mii|f\w*|F\w*|"
                      r"go|d|ads|adb|rs)$")

# The linker's options that name no input, in their one-dash spelling (the linker takes one or
# two dashes): True where a value follows, joined with "=" or in the next word; False where
# none does or only an optional one joined with "=".
_LINKER_NO_INPUT = {
    **dict.fromkeys([
        "-whole-archive", "-no-whole-archive", "-start-group", "-end-group", "-(", "-)",
        "-as-needed", "-no-as-needed", "-gc-sections", "-no-gc-sections", "-print-gc-sections",
        "-eh-frame-hdr", "-export-dynamic", "-no-export-dynamic", "-E", "-no-undefined",
        "-allow-shlib-undefined", "-no-allow-shlib-undefined", "-enable-new-dtags",
        "-disable-new-dtags", "-pie", "-no-pie", "-shared", "-Bshareable", "-Bsymbolic",
        "-Bsymbolic-functions", "-allow-multiple-definition", "-fatal-warnings",
        "-no-fatal-warnings", "-warn-common", "-warn-once", "-no-warn-mismatch",
        "-warn-execstack", "-no-warn-execstack", "-warn-rwx-segments", "-no-warn-rwx-segments",
        "-sort-common", "-strip-all", "-s", "-strip-debug", "-S", "-discard-all", "-x",
        "-discard-locals", "-X", "-relax", "-no-relax", "-trace", "-t", "-verbose", "-v",
        "-stats", "-no-keep-memory", "-reduce-memory-overheads", "-print-memory-usage",
        "-build-id", "-color-diagnostics", "-demangle", "-no-demangle", "-no-dynamic-linker",
        "-emit-relocs", "-q", "-error-unresolved-symbols", "-warn-unresolved-symbols", "-cref",
        "-print-map", "-M", "-no-copy-dt-needed-entries", "-compress-debug-sections",
        "-undefined-version", "-no-undefined-version"], False),
    **dict.fromkeys([
        "-o", "-output", "-e", "-entry", "-u", "-undefined", "-require-defined", "-z", "-O",
        "-hash-style", "-h", "-soname", "-rpath", "-rpath-link", "-dynamic-linker",
        "-version-script", "-dynamic-list", "-defsym", "-wrap", "-Map", "-exclude-libs",
        "-unresolved-symbols", "-orphan-handling", "-dependency-file", "-export-dynamic-symbol",
        "-y", "-trace-symbol", "-sort-section", "-m"], True),
}
# The linker's one-letter options whose value may be joined to them ("-znow", "-O1").
_LINKER_JOINED = {"-z", "-O", "-h", "-e", "-u", "-m", "-y", "-o"}
# The linker's options that name a file it writes (in their one-dash spelling), each with the
# spelling by which a link run again for its trace names a file of its own last: the last of
# each wins, so the linker writes nothing of the build's.
_LINKER_OUTPUTS = {"-o": "--output", "-output": "--output", "-Map": "-Map",
                   "-dependency-file": "--dependency-file"}
# The linker whose own account of a link the checks read (scripts/linktrace.py): its map's
# LOAD lines, or its trace. Another (-fuse-ld=gold, lld, mold, or another "ld" first on PATH)
# writes a map of another form. The first line of what the GNU linker says of its version.
_LINKER_READ = re.compile(r"GNU ld\b")
# How the linker's words that bear on its inputs are spelt: (their one-dash spellings, whether
# the one-letter one carries its value joined).
_LINKER_FOLDER = ("-L", "-library-path")
_LINKER_LIBRARY = ("-l", "-library")
_LINKER_SCRIPT = ("-T", "-script", "-dT", "-default-script")
_LINKER_STATIC = {"-Bstatic": True, "-dn": True, "-non_shared": True, "-static": True,
                  "-Bdynamic": False, "-dy": False, "-call_shared": False}


class LinkInput:
    """One input of a link: `word`, as the link's words or a script give it; `path`, the file
    the linker reads (absolute and normalised; None for a library not found); `kind`, what the
    file is ("object", "archive", "shared", "script", or None with `missing` saying why it
    cannot be read); `system`, whether it lies in one of the compiler's own library folders."""

    def __init__(self, word, path, system=False, missing=None):
        self.word = word
        self.path = path
        self.system = system
        self.missing = missing
        self.kind = None
        if path and not missing:
            try:
                with open(path, "rb") as file:
                    head = file.read(18)
            except OSError as error:
                self.missing = f"cannot be opened: {error.strerror}"
                return
            if head.startswith(b"!<arch>\n"):
                self.kind = "archive"
            elif head.startswith(b"!<thin>\n"):
                self.missing = "a thin archive, whose members the checks do not read"
            elif head.startswith(b"\x7fELF") and head[16:18] == b"\x03\x00":  # ET_DYN
                self.kind = "shared"
            elif head.startswith((b"\x7fELF", b"BC\xc0\xde", b"\xde\xc0\x17\x0b")):
                # An object, or what the object reader refuses (another machine, bitcode).
                self.kind = "object"
            else:
                # The linker reads any other file as a script.
                self.kind = "script"

    @property
    def name(self):
        """The library's name without its folder, "lib" kept, its suffix and version dropped
        ("libpng", "libwx_gtk3u_core-3.2")."""
        return re.sub(r"\.(?:so(?:\.\d+)*|a)$", "", os.path.basename(self.path or self.word))

    def __str__(self):
        return self.path or self.word


class Link:
    """The link of `program` by the command `words` run in the folder `build`: its `inputs`
    (LinkInput, in their order), the driver's `options` that name no input (with which the
    trace links an empty program), `system`, the real paths of the compiler's own library
    folders, `map`, the map the linker writes (-Map), or None, `outputs`, the spellings of the
    linker's options by which the link names a file it writes (as _LINKER_OUTPUTS gives them),
    and `unknown`, the words it refused as words it does not know, which may write anywhere. A
    command that cannot be read (`words` a text saying why) has one input, the program, refused
    with that reason."""

    def __init__(self, program, words, build):
        self.program = program
        self.build = os.path.abspath(build)
        self.words = words if isinstance(words, list) else None
        self.options = []
        self.inputs = []
        self.map = None
        self.outputs = set()
        self.unknown = []
        if self.words is None:
            self.system = set()
            self.inputs.append(LinkInput(program, None,
                                         missing=f"its link cannot be read: {words}"))
            return
        self.compiler = self.words[0]
        self.system = _system_folders(self.compiler, self.build)
        self.static = False
        self.refusals = []
        self.driver_folders = []
        linker = self._driver(self.words[1:], 0)
        events, linker_folders = self._linker(linker, 0)
        self.folders = self.driver_folders + self._own_folders() + linker_folders \
            + _default_folders(self.compiler, self.build)
        self._resolve(events)
        self.inputs += self.refusals

    def _refuse(self, word, why):
        self.refusals.append(LinkInput(word, None, missing=why))

    def _refuse_unknown(self, word, whose):
        self.unknown.append(word)
        self._refuse(word, f"a word of {whose} that the checks do not know to name no input")

    def _driver(self, words, depth):
        """The linker's words the driver's words `words` hand on, in their order; the driver's
        -L folders kept in `driver_folders`, its options that name no input in `options`."""
        linker, index = [], 0
        while index < len(words):
            word = words[index]
            index += 1

            def value(option):
                nonlocal index
                if word != option:
                    return word[len(option):]
                index += 1
                return words[index - 1] if index <= len(words) else ""

            if word.startswith("-Wl,"):
                linker += word[4:].split(",")
            elif word == "-Xlinker":
                linker.append(value("-Xlinker"))
            elif word.startswith("-L"):
                self.driver_folders.append(_folder(value("-L")))
            elif word.startswith("-l"):
                linker.append("-l" + value("-l"))
            elif word.startswith("-T"):
                linker += ["-T", value("-T")]
            elif word.startswith("@"):
                linker += self._response(word, depth, lambda words: self._driver(words, depth + 1))
            elif word in _DRIVER_VALUES:
                value(word)
            elif word.startswith("-fuse-ld="):
                # The empty program's link, and the question which linker runs
                # (linker_refusal), take the same linker.
                self.options.append(word)
            elif _DRIVER_NO_INPUT.fullmatch(word):
                self.options.append(word)
                if word in ("-static", "-static-pie"):
                    self.static = True
            elif word.startswith("-"):
                self._refuse_unknown(word, "the compiler driver")
            elif _SOURCES.fullmatch(word):
                self._refuse(word, "a source the compiler driver would compile into the link")
            else:
                linker.append(word)
        return linker

    def _response(self, word, depth, read):
        """What `read` makes of the words of the response file `word` ("@file"), or nothing
        with the file refused."""
        path = os.path.normpath(os.path.join(self.build, word[1:]))
        if depth >= MAX_DEPTH:
            self._refuse(word, "a response file nested too deep, or in itself")
            return read([])
        try:
            with open(path, encoding="utf-8") as file:
                words = shlex.split(file.read())
        except (OSError, UnicodeDecodeError, ValueError) as error:
            self._refuse(word, "a response file that cannot be read: "
                               + (getattr(error, "strerror", None) or str(error)))
            words = []
        return read(words)

    def _linker(self, words, depth):
        """The linker's words `words` as events in their order: ("library", name),
        ("file", word), ("script", word), ("static", bool), ("push",), ("pop",); and the -L
        folders among them. Refuses the words the linker table does not know."""
        events, folders, index = [], [], 0
        while index < len(words):
            word = words[index]
            index += 1
            spelt = word[1:] if word.startswith("--") else word
            name, equals, joined = spelt.partition("=")

            def value(options):
                """The value of the option spelt in `options` that `word` is, or None."""
                nonlocal index
                if name in options[1:] and equals:
                    return joined
                if spelt in options:
                    index += 1
                    return words[index - 1] if index <= len(words) else ""
                if not word.startswith("--") and spelt.startswith(options[0]):
                    return spelt[len(options[0]):]
                return None

            if name in _LINKER_NO_INPUT:
                if _LINKER_NO_INPUT[name] and not equals:
                    index += 1
                    joined = words[index - 1] if index <= len(words) else ""
                if name in _LINKER_OUTPUTS:
                    self.outputs.add(_LINKER_OUTPUTS[name])
                if name == "-Map":
                    self.map = os.path.normpath(os.path.join(self.build, joined))
            elif name in _LINKER_STATIC and not equals:
                events.append(("static", _LINKER_STATIC[name]))
            elif spelt in ("-push-state", "-pop-state"):
                events.append(("push",) if spelt == "-push-state" else ("pop",))
            elif word[:2] in _LINKER_JOINED and not word.startswith("--"):
                # "-znow", "-O1": a value joined to its option
                if word[:2] in _LINKER_OUTPUTS:
                    self.outputs.add(_LINKER_OUTPUTS[word[:2]])
            elif (found := value(_LINKER_FOLDER)) is not None:
                folders.append(_folder(found))
            elif (found := value(_LINKER_LIBRARY)) is not None:
                events.append(("library", found))
            elif (found := value(_LINKER_SCRIPT)) is not None:
                events.append(("script", found))
            elif word.startswith("@"):
                more, deeper = self._response(word, depth,
                                              lambda words: self._linker(words, depth + 1))
                events += more
                folders += deeper
            elif word.startswith("-"):
                self._refuse_unknown(word, "the linker")
            else:
                events.append(("file", word))
        return events, folders

    def _own_folders(self):
        """The folders the driver adds to the link's (the compiler's own, LIBRARY_PATH's), in
        the order it hands them on."""
        own = _driver_folders(self.compiler, tuple(self.options), self.build)
        if isinstance(own, str):
            self._refuse(self.program, f"the compiler does not say where its link looks: {own}")
            return []
        return [folder for folder in own if folder not in self.driver_folders]

    def _resolve(self, events):
        """Each input the events name, in their order."""
        stack = []
        for event in events:
            if event[0] == "static":
                self.static = event[1]
            elif event[0] == "push":
                stack.append(self.static)
            elif event[0] == "pop":
                self.static = stack.pop() if stack else self.static
            elif event[0] == "library":
                self._add(self._library(event[1], "-l" + event[1]), 0)
            elif event[0] == "script":
                self._add(self._file(event[1], event[1], searched=True), 0, script=True)
            else:
                self._add(self._file(event[1], event[1]), 0)

    def _at(self, path, word):
        path = os.path.normpath(os.path.join(self.build, path))
        return LinkInput(word, path, os.path.realpath(os.path.dirname(path)) in self.system)

    def _library(self, name, word):
        """The input the linker finds for -l`name`."""
        names = [name[1:]] if name.startswith(":") else (
            [f"lib{name}.a"] if self.static else [f"lib{name}.so", f"lib{name}.a"])
        for folder in self.folders:
            for candidate in names:
                path = os.path.join(self.build, folder, candidate)
                if os.path.isfile(path):
                    return self._at(path, word)
        return LinkInput(word, None, missing="not found where the linker looks for it")

    def _file(self, name, word, first=(), searched=False):
        """The input of the file `name`: looked for in the folders `first`, then the link's
        own, then (`searched`) the -L folders."""
        for folder in [*first, ""] + (self.folders if searched else []):
            path = os.path.join(self.build, folder, name)
            if os.path.isfile(path):
                return self._at(path, word)
        return LinkInput(word, None, missing="not found where the linker looks for it")

    def _add(self, item, depth, script=False):
        """Adds `item`, and for a linker script what it names."""
        self.inputs.append(item)
        if script and item.kind not in (None, "script"):
            item.missing, item.kind = "given as a linker script, but none", None
        if item.kind != "script":
            return
        if depth >= MAX_DEPTH:
            item.missing, item.kind = "a linker script nested too deep, or in itself", None
            return
        try:
            named = linkerscript.read(item.path)
        except OSError as error:
            item.missing, item.kind = f"a linker script that cannot be read: {error.strerror}", None
            return
        except linkerscript.Refused as error:
            item.missing, item.kind = str(error), None
            return
        here = os.path.dirname(item.path)
        by = f" (named by {item.path})"
        for what, name in named:
            name = re.sub(r"^(?:=|\$SYSROOT)", "", name)
            if what == "search":
                self.folders.append(_folder(name))
            elif what == "include":
                self._add(self._file(name, name + by, searched=True), depth + 1, script=True)
            elif name.startswith("-l"):
                self._add(self._library(name[2:], name + by), depth + 1)
            else:
                self._add(self._file(name, name + by, first=[here], searched=True), depth + 1)


def _folder(word):
    """The folder of a -L word or a SEARCH_DIR ("=" for the system's root)."""
    return os.path.normpath(word.removeprefix("="))


def linker_refusal(links):
    """Why the checks cannot read what `links` link, or None: the linker each runs, as the
    driver runs it (what it says of its version), named with where it comes from (a -fuse-ld=
    word, or the first "ld" on PATH) when it is not the GNU linker (ld.bfd), and what to build
    with instead."""
    for link in links:
        if link.words is None:
            continue
        found = _linker(link.compiler, tuple(link.options), link.build)
        if isinstance(found, str):
            return (f"{link.program}: the compiler does not say which linker its link runs "
                    f"({found}); the build checks what its programs link by the account of GNU "
                    "ld (ld.bfd) alone")
        path, version = found
        if _LINKER_READ.match(version):
            continue
        chosen = next((word for word in reversed(link.options)
                       if word.startswith("-fuse-ld=")), None)
        if chosen:
            source = f"chosen by {chosen}"
            remedy = (f"Build without {chosen} (take it out of CMAKE_EXE_LINKER_FLAGS, LDFLAGS "
                      "and the compiler's flags), or with -fuse-ld=bfd.")
        else:
            source = f"the first {os.path.basename(path)} on PATH"
            gnu = shutil.which("ld.bfd")
            remedy = ("Put GNU ld's folder "
                      + (f"({os.path.dirname(gnu)}) " if gnu else "")
                      + f"before {os.path.dirname(path)} on PATH, or build with -fuse-ld=bfd.")
        return (f"the programs are linked by {path}, {source}, which says \"{version}\": the "
                "build checks what its programs link by the account of GNU ld (ld.bfd) alone, "
                f"and cannot check a link by another linker. {remedy}")
    return None


@functools.cache
def _linker(compiler, options, build):
    """(the linker's path, the first line it says of its version) that the driver runs with
    `options`, or why it does not say."""
    result = run([compiler, *options, "-Wl,--version"], build)
    version = next(iter(result.stdout.splitlines()), "").strip()
    # The driver says on its error output the command it runs the linker by (collect2's -v).
    command = next((line for line in result.stderr.splitlines()
                    if line and not line.startswith("collect2 ")), "")
    if result.returncode != 0 or not version:
        return " ".join(result.stderr.split()[-12:]) or f"exit status {result.returncode}"
    try:
        path = shlex.split(command)[0]
    except (ValueError, IndexError):
        named = run([compiler, *options, "-print-prog-name=ld"], build).stdout.strip() or "ld"
        path = shutil.which(named) or named
    return path, version


def run(command, build, env=None):
    """The run of `command` in `build`; one that cannot start ends with its error."""
    try:
        return subprocess.run(command, cwd=build, capture_output=True, text=True, env=env)
    except OSError as error:
        return subprocess.CompletedProcess(command, 127, "", f"{command[0]}: {error.strerror}")


@functools.cache
def _system_folders(compiler, build):
    """The real paths of the compiler's own library folders: those it names without
    LIBRARY_PATH and the variables that lead it elsewhere."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("LIBRARY_PATH", "GCC_EXEC_PREFIX", "COMPILER_PATH")}
    result = run([compiler, "-print-search-dirs"], build, env)
    for line in result.stdout.splitlines():
        if line.startswith("libraries: ="):
            return frozenset(os.path.realpath(folder) for folder in line[12:].split(":")
                             if folder)
    return frozenset()


@functools.cache
def _driver_folders(compiler, options, build):
    """The -L folders the driver hands the linker with `options` (its own, then
    LIBRARY_PATH's), as it says for a link it does not run (-###); or why it does not say."""
    result = run([compiler, *options, "linkinputs-floor.o", "-###"], build)
    for line in result.stderr.splitlines():
        words = shlex.split(line) if line.startswith(" ") else []
        if words and os.path.basename(words[0]) in ("collect2", "ld", "ld.bfd", "ld.gold",
                                                     "ld.lld", "ld.mold"):
            return [os.path.normpath(word[2:]) for word in words if word.startswith("-L")]
    return " ".join(result.stderr.split()[-12:]) or "no command of a linker"


@functools.cache
def _default_folders(compiler, build):
    """The folders the linker searches when no -L folder holds a library: its default script's
    SEARCH_DIR."""
    linker = run([compiler, "-print-prog-name=ld"], build).stdout.strip() or "ld"
    script = run([linker, "--verbose"], build).stdout
    return [folder.lstrip("=") for folder in re.findall(r'SEARCH_DIR\("([^"]+)"\)', script)]


def add_arguments(parser):
    """Adds the options the links are found from (from_arguments) to `parser`."""
    parser.add_argument("--ninja", required=True, metavar="PROGRAM",
                        help="the build's ninja, which gives each link's command")
    parser.add_argument("--build", required=True, metavar="FOLDER", help="the build's folder")
    parser.add_argument("--link", nargs="+", action="extend", required=True, metavar="FILE",
                        help="the programs whose links the check reads")
    parser.add_argument("--list", action="store_true",
                        help="print each input of the links with what the check does with it, "
                             "and read none")


def from_arguments(arguments):
    """The Link of each program of `arguments.link`."""
    return [Link(program, words, arguments.build)
            for program, words in link_commands(arguments.ninja, arguments.build, arguments.link)]


def inputs_of(links):
    """The inputs of `links`, each file once, in the order of their lines."""
    found, seen = [], set()
    for link in links:
        for item in link.inputs:
            key = item.path or item.word
            if key not in seen:
                seen.add(key)
                found.append(item)
    return found


def link_commands(ninja, build, programs):
    """(program, the words of the command the build runs to link it, or why there is none) of
    each of `programs` (files the build writes): ninja's commands for them, asked at once,
    without the steps CMake runs before and after a link."""
    targets = [os.path.relpath(os.path.abspath(program), os.path.abspath(build))
               for program in programs]
    result = subprocess.run([ninja, "-C", build, "-t", "commands", "-s", *targets],
                            capture_output=True, text=True)
    if result.returncode != 0 and len(programs) > 1:
        # Each on its own, to tell which ninja does not know.
        return [found for program in programs
                for found in link_commands(ninja, build, [program])]
    if result.returncode != 0:
        return [(programs[0], "ninja gives no command for it: " + " ".join(result.stderr.split()))]
    steps = []
    for line in result.stdout.splitlines():
        step = []
        for word in shlex.split(line) + ["&&"]:
            if word not in ("&&", "||", ";"):
                step.append(word)
            elif step:
                steps.append(step)
                step = []
    found = []
    for program, target in zip(programs, targets):
        # The link is the step that writes the program.
        step = next((step for step in steps for at, word in enumerate(step[:-1])
                     if word == "-o" and os.path.normpath(step[at + 1]) == target), None)
        found.append((program, step or f"the build's command for it writes no -o {target}"))
    return found


def sort(items, toolkit, allowed_system):
    """What a check does with each input of `items`: (the objects and static libraries to read,
    [(input, why it is allowed)], [(input, why it is refused)]). `toolkit`: (the toolkit's
    files, why they are allowed): the files themselves, wherever the link found them.
    `allowed_system`: {library names (as LinkInput.name, "*" for any text): why} of the
    system's libraries the check's rules allow. What is allowed is not read; a linker script is
    allowed, and what it names is sorted on its own."""
    files, toolkit_why = toolkit
    files = {os.path.realpath(path) for path in files}
    read, allowed, refused = [], [], []
    for item in items:
        why = None
        if item.missing:
            refused.append((item, item.missing))
            continue
        if os.path.realpath(item.path) in files:
            why = toolkit_why
        elif item.kind == "script":
            why = "a linker script: what it names is read on its own"
        elif item.system:
            why = next((reason for names, reason in allowed_system.items()
                        if any(fnmatch.fnmatchcase(item.name, name) for name in names)), None)
        if why:
            allowed.append((item, why))
        elif item.kind == "shared":
            refused.append((item, "a shared library of the system that no rule of this check "
                                  "allows" if item.system else
                                  "a shared library, whose objects the checks cannot read: "
                                  "the program's libraries are static"))
        else:
            read.append(item)
    return read, allowed, refused


def listing(read, allowed, refused, read_as=lambda item: "read"):
    """The lines --list prints: each input with what the check does with it."""
    lines = [f"{item}: {read_as(item)}" for item in read]
    lines += [f"{item}: allowed: {why}" for item, why in allowed]
    lines += [f"{item}: refused: {why}" for item, why in refused]
    return lines


def refusals(refused):
    """(where, what) of each refused input, as the checks print their findings."""
    return [(str(item), f"cannot be read: {why}") for item, why in refused]
