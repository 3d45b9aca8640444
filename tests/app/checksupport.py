"""What the tests of the checks on what the libraries reach share (windowless-test.py,
picture-door-test.py, linkinputs-test.py): a check's command line as the build runs it
(app/CMakeLists.txt), run again with planted objects and a planted program's link added; its
findings by the file they name; and the exported symbols of a system library."""
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
import objectsymbols  # noqa: E402,F401


def load(script):
    """The module of the check `script` (a file of scripts/)."""
    spec = importlib.util.spec_from_file_location(script.replace("-", "_").removesuffix(".py"),
                                                  os.path.join(SCRIPTS, script))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def add_build_arguments(parser):
    parser.add_argument("--checks", required=True,
                        help="the folder of the checks' command lines, as the build runs them")
    parser.add_argument("--ninja", required=True)
    parser.add_argument("--build", required=True, help="the build's folder")
    parser.add_argument("--program", required=True, help="the program's file")
    parser.add_argument("--lto", required=True,
                        help="an object compiled for link-time optimisation")
    parser.add_argument("--late", required=True,
                        help="a program linked from the inputs --late-inputs names")
    parser.add_argument("--late-inputs", nargs="+", required=True, metavar="NAME=FILE",
                        type=lambda word: tuple(word.split("=", 1)),
                        help="the inputs of the --late program's link, by how it names them "
                             "(LATE_INPUTS)")
    parser.add_argument("--library-path", required=True, metavar="FOLDER",
                        help="the folder in which the --late program's link finds libraries "
                             "through LIBRARY_PATH alone")


def library_path(arguments):
    """Sets LIBRARY_PATH for this process and the checks it runs, as the --late program's link
    needs it."""
    os.environ["LIBRARY_PATH"] = os.pathsep.join(
        [arguments.library_path] + [folder for folder in
                                    os.environ.get("LIBRARY_PATH", "").split(os.pathsep) if folder])


def command(arguments, name):
    """The words of the check `name`'s command line as the build runs it."""
    with open(os.path.join(arguments.checks, name + ".command"), encoding="utf-8") as file:
        return [line for line in file.read().split("\n") if line]


def option(words, name):
    """The words that follow the option `name` in `words`, up to the next option."""
    start = words.index(name) + 1
    end = next((at for at in range(start, len(words)) if words[at].startswith("--")), len(words))
    return words[start:end]


def findings(words):
    """The check's exit status and its findings as {the file a finding names first: [line]}:
    an object's path, or the base name of a source for a finding of the code; and its errors."""
    result = subprocess.run(words, capture_output=True, text=True)
    found = {}
    for line in result.stdout.splitlines():
        where = line.split(": ", 1)[0].split(" [", 1)[0]
        source = re.fullmatch(r"(.+):\d+", where)
        key = os.path.basename(source.group(1)) if source else os.path.normpath(where)
        found.setdefault(key, []).append(line)
    return result.returncode, found, result.stderr


def system_library(stem):
    """The file of the system's library whose name starts with `stem` ("libgtk-3.so"), from the
    dynamic linker's cache."""
    cache = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True,
                           check=True).stdout
    found = re.search(rf"^\s*{re.escape(stem)}\S* \(libc6,x86-64[^)]*\) => (\S+)$", cache, re.M)
    return found.group(1) if found else None


def _second_header(archive):
    """Where the second member's header of the archive `archive` starts."""
    size = int(archive[8 + 48:8 + 58])
    return 8 + 60 + size + (size & 1)


# How the --late program's link names each of its inputs (its --late-inputs name), and what a
# check must say of it: the breach planted in it ("late"), refused as a shared library
# ("shared"), its code not found ("code").
LATE_INPUTS = [
    ("a static library of a later folder", "static", ["late"]),
    ("a shared library", "shared", ["shared"]),
    ("a prebuilt archive imported into a library", "prebuilt", ["late", "code"]),
    ("-Wl,--whole-archive,<archive>,--no-whole-archive", "whole", ["late"]),
    ("-Wl,-L<folder>,-l<name>", "searched", ["late"]),
    ("-Xlinker -l:<file> inside --whole-archive", "xlinker", ["late"]),
    ("a response file of the linker, -Wl,@<file>", "responded", ["late"]),
    ("INPUT(<archive>) of a linker script inside -Wl,", "scripted", ["late"]),
    ("GROUP(AS_NEEDED(-l<name>)) of a linker script, in its SEARCH_DIR", "grouped", ["late"]),
    ("a static libwx_ library found through LIBRARY_PATH", "wx-static", ["late"]),
    ("a shared libwx_ library found through LIBRARY_PATH", "wx-shared", ["shared"]),
]
# Files no check can read, given to it beside the planted objects: (name, how it is made from
# the bytes of an object and of an archive, what the check must say of it).
UNREADABLE = [
    ("Junk.cpp.o", lambda obj, archive: b"no object\n", "not an ELF object"),
    ("Narrow.cpp.o", lambda obj, archive: obj[:4] + b"\x01" + obj[5:],
     "not an ELF object of this machine (32-bit"),
    ("libwx_cut.a", lambda obj, archive: archive[:len(archive) * 2 // 3],
     "a damaged archive: it ends inside its member"),
    ("libwx_cut_header.a", lambda obj, archive: archive[:_second_header(archive) + 30],
     "a damaged archive: a damaged member header"),
]


class PlantedCheck(unittest.TestCase):
    """A check run once as the build runs it (its command line `name`), with the words
    `planted(cls)` gives added, beside them an object compiled for link-time optimisation and
    files of no kind it reads, which it must refuse, and the planted program's link, whose
    every input it must name (`late`: what it says of the planted breach). `arguments`: the
    test's arguments."""
    name = None
    arguments = None
    late = None

    @classmethod
    def planted(cls):
        return []

    @classmethod
    def setUpClass(cls):
        library_path(cls.arguments)
        cls.inputs = dict(cls.arguments.late_inputs)
        cls.words = command(cls.arguments, cls.name)
        linked = cls.words[:2] + ["--link", cls.arguments.late] + cls.words[2:]
        listed = subprocess.run(linked[:2] + ["--list"] + linked[2:], capture_output=True,
                                text=True, check=True)
        cls.listed = dict(line.split(": ", 1) for line in listed.stdout.splitlines())
        with open(cls.arguments.lto, "rb") as file:
            obj = file.read()
        with open(cls.inputs["prebuilt"], "rb") as file:
            archive = file.read()
        with tempfile.TemporaryDirectory(prefix="planted-") as folder:
            cls.unreadable = {}
            for name, make, reason in UNREADABLE:
                path = os.path.join(folder, name)
                with open(path, "wb") as file:
                    file.write(make(obj, archive))
                cls.unreadable[path] = reason
            cls.status, cls.found, cls.errors = findings(
                linked + cls.planted() + [cls.arguments.lto, *cls.unreadable])

    def test_objects_it_cannot_read_are_refused_by_name(self):
        self.assertNotIn("Traceback", self.errors)
        for path, reason in [(self.arguments.lto, "LTO intermediate code"),
                             *self.unreadable.items()]:
            with self.subTest(os.path.basename(path)):
                mine = self.found.get(os.path.normpath(path), [])
                self.assertTrue(any(f"cannot be read: {reason}" in line for line in mine), mine)

    def test_every_input_of_a_late_link_is_named(self):
        parts = {"late": self.late, "shared": "cannot be read: a shared library",
                 "code": "its code cannot be read"}
        self.assertEqual({name for _, name, _ in LATE_INPUTS}, set(self.inputs))
        for case, name, expected in LATE_INPUTS:
            with self.subTest(case):
                path = os.path.normpath(self.inputs[name])
                mine = [line for where, lines in self.found.items()
                        if where == path or where.startswith(path + "(") for line in lines]
                for part in expected:
                    self.assertTrue(any(parts[part] in line for line in mine), (part, mine))

    def test_the_linker_reads_nothing_it_did_not_find(self):
        # The check held what it found to what the linker read, for the program (by its map)
        # and the planted program (linked again).
        self.assertEqual([line for lines in self.found.values() for line in lines
                          if "on no word of that link" in line or "cannot be told" in line], [])
