"""What a program's link reads, for the checks on what the program's libraries reach
(check-picture-door.py, check-windowless.py): the link command the build runs for the program,
as ninja runs it, and each input on it, wherever it lies: an object, a static or a shared
library, a library named with -l, found where the linker finds it. What an input is, is read
from the file, not from its name. The driver's own start files and libraries (the C and C++
run-time) are not on the line and are not among them.

A check reads the objects and static libraries, names the system's libraries its rules allow
(each with its reason), and refuses every other input, naming it: a shared library of the
project or one of the system no rule lists, a library the linker would not find, a file that
is missing or of no kind the checks read."""
import fnmatch
import functools
import os
import re
import shlex
import subprocess

# The toolkit's libraries, by name (LinkInput.name).
TOOLKIT = "libwx_*"
# Driver options whose argument is the next word.
_SEPARATE = {"-o", "-L", "-l", "-T", "-u", "-z", "-Xlinker"}


class LinkInput:
    """One input of a link: `word`, as the link line gives it; `path`, the file the linker
    reads (absolute and normalised; None for an -l library not found or a response file);
    `kind`, what the file is ("object", "archive", "shared", or None with `missing` saying
    why there is none); `system`, whether it lies in one of the compiler's own library
    folders."""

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
            elif head.startswith(b"\x7fELF") and head[16:18] == b"\x03\x00":  # ET_DYN
                self.kind = "shared"
            else:
                # An object, or what the object reader refuses (another format, a script).
                self.kind = "object"

    @property
    def name(self):
        """The library's name without its folder, "lib" kept, its suffix and version dropped
        ("libpng", "libwx_gtk3u_core-3.2")."""
        return re.sub(r"\.(?:so(?:\.\d+)*|a)$", "", os.path.basename(self.path or self.word))

    def __str__(self):
        return self.path or self.word


def add_arguments(parser):
    """Adds the options the inputs are found from (from_arguments) to `parser`."""
    parser.add_argument("--ninja", required=True, metavar="PROGRAM",
                        help="the build's ninja, which gives each link's command")
    parser.add_argument("--build", required=True, metavar="FOLDER", help="the build's folder")
    parser.add_argument("--link", nargs="+", action="extend", required=True, metavar="FILE",
                        help="the programs whose links the check reads")
    parser.add_argument("--list", action="store_true",
                        help="print each input of the links with what the check does with it, "
                             "and read none")


def from_arguments(arguments):
    """The inputs of the links of `arguments.link`, each once, in the order of their lines; a
    program whose link command cannot be found is an input none of the checks can read."""
    found, seen = [], set()
    for program, command in link_commands(arguments.ninja, arguments.build, arguments.link):
        if isinstance(command, str):
            items = [LinkInput(program, None, missing=f"its link cannot be read: {command}")]
        else:
            items = inputs(command, arguments.build)
        for item in items:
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


@functools.cache
def _library_folders(compiler, build):
    """The folders the compiler has the linker search, in its order."""
    result = subprocess.run([compiler, "-print-search-dirs"], cwd=build, capture_output=True,
                            text=True)
    for line in result.stdout.splitlines():
        if line.startswith("libraries: ="):
            return [os.path.normpath(folder) for folder in line[12:].split(":") if folder]
    return []


def inputs(words, build):
    """The inputs of the link command `words` (run in the folder `build`), in their order: each
    object and library file, each -l library found as the linker finds it (in the -L folders,
    then the compiler's; a shared library before a static one in each, but after -Bstatic or
    -static), and each response file, which none of the checks reads."""
    build = os.path.abspath(build)
    compiler_folders = _library_folders(words[0], build)
    system = {os.path.realpath(folder) for folder in compiler_folders}
    folders, static, found = [], "-static" in words, []

    def at(path):
        path = os.path.normpath(os.path.join(build, path))
        return LinkInput(path, path, os.path.realpath(os.path.dirname(path)) in system)

    def library(name, word):
        names = [name[1:]] if name.startswith(":") else (
            [f"lib{name}.a"] if static else [f"lib{name}.so", f"lib{name}.a"])
        for folder in folders + compiler_folders:
            for candidate in names:
                path = os.path.join(build, folder, candidate)
                if os.path.isfile(path):
                    item = at(path)
                    item.word = word
                    return item
        return LinkInput(word, None, missing="not found where the linker looks for it")

    index = 1
    while index < len(words):
        word = words[index]
        argument = words[index + 1] if index + 1 < len(words) else ""
        index += 1
        if word in _SEPARATE:
            index += 1
        else:
            argument = word[2:]
        if word.startswith("-L"):
            folders.append(os.path.normpath(argument))
        elif word.startswith("-T"):
            found.append(at(argument))  # a linker script: no kind the checks read
        elif word.startswith("-l"):
            found.append(library(argument, "-l" + argument))
        elif word.startswith("-Wl,") or word == "-Xlinker":
            for option in (word[4:].split(",") if word.startswith("-Wl,") else [argument]):
                if option in ("-Bstatic", "-dn", "-non_shared", "-static"):
                    static = True
                elif option in ("-Bdynamic", "-dy", "-call_shared"):
                    static = False
        elif word.startswith("@"):
            found.append(LinkInput(word, None, missing="a response file, whose words the "
                                                       "build writes only while it links"))
        elif not word.startswith("-"):
            found.append(at(word))
    return found


def sort(items, allowed_system):
    """What a check does with each input of `items`: (the objects and static libraries to read,
    [(input, why it is allowed)], [(input, why it is refused)]). `allowed_system`: {library
    names (as LinkInput.name, "*" for any text): why} of the system's libraries the check's
    rules allow; one allowed is not read."""
    read, allowed, refused = [], [], []
    for item in items:
        why = None
        if item.system:
            why = next((reason for names, reason in allowed_system.items()
                        if any(fnmatch.fnmatchcase(item.name, name) for name in names)), None)
        if why:
            allowed.append((item, why))
        elif item.missing:
            refused.append((item, item.missing))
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


def toolkit(given, allowed):
    """The toolkit's shared libraries: `given`, and those of the allowed inputs `allowed`
    ([(input, why)]), each once."""
    found, seen = [], set()
    for path in [*given, *(item.path for item, _ in allowed
                           if fnmatch.fnmatchcase(item.name, TOOLKIT))]:
        if os.path.realpath(path) not in seen:
            seen.add(os.path.realpath(path))
            found.append(path)
    return found


def refusals(refused):
    """(where, what) of each refused input, as the checks print their findings."""
    return [(str(item), f"cannot be read: {why}") for item, why in refused]
