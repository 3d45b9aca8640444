"""What the tests of the checks on what the libraries reach share (windowless-test.py,
picture-door-test.py): a check's command line as the build runs it (app/CMakeLists.txt), run
again with planted objects added; its findings by the file they name; the libraries and
objects the program links; and the exported symbols of a system library."""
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
    an object's path, or the base name of a source for a finding of the code."""
    result = subprocess.run(words, capture_output=True, text=True)
    found = {}
    for line in result.stdout.splitlines():
        where = line.split(": ", 1)[0].split(" [", 1)[0]
        source = re.fullmatch(r"(.+):\d+", where)
        key = os.path.basename(source.group(1)) if source else os.path.normpath(where)
        found.setdefault(key, []).append(line)
    return result.returncode, found, result.stderr


def linked(arguments):
    """The static libraries and the objects of the build that the program's link reads (the
    inputs the build's own tool gives its link step), as absolute paths."""
    build = os.path.realpath(arguments.build)
    output = subprocess.run([arguments.ninja, "-C", build, "-t", "query",
                             os.path.relpath(arguments.program, build)],
                            capture_output=True, text=True, check=True).stdout
    inputs = output.split("input:", 1)[1].split("outputs:", 1)[0].splitlines()[1:]
    paths = {os.path.normpath(os.path.join(build, line.strip().lstrip("|").strip()))
             for line in inputs}
    paths = {path for path in paths if path.startswith(build + os.sep)}
    return ({path for path in paths if path.endswith(".a")},
            {path for path in paths if path.endswith(".o")})


def system_library(stem):
    """The file of the system's library whose name starts with `stem` ("libgtk-3.so"), from the
    dynamic linker's cache."""
    cache = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True,
                           check=True).stdout
    found = re.search(rf"^\s*{re.escape(stem)}\S* \(libc6,x86-64[^)]*\) => (\S+)$", cache, re.M)
    return found.group(1) if found else None


class PlantedCheck(unittest.TestCase):
    """A check run once as the build runs it (its command line `name`), with the words
    `planted(cls)` gives added, and beside them an object compiled for link-time optimisation
    and one of no known format, which it must refuse. `arguments`: the test's arguments."""
    name = None
    arguments = None

    @classmethod
    def planted(cls):
        return []

    @classmethod
    def setUpClass(cls):
        cls.words = command(cls.arguments, cls.name)
        with tempfile.TemporaryDirectory(prefix="planted-") as folder:
            cls.junk = os.path.join(folder, "Junk.cpp.o")
            with open(cls.junk, "w", encoding="utf-8") as file:
                file.write("no object\n")
            cls.status, cls.found, cls.errors = findings(
                cls.words + cls.planted() + [cls.arguments.lto, cls.junk])

    def test_objects_it_cannot_read_are_refused(self):
        for path, reason in [(self.arguments.lto, "LTO intermediate code"),
                             (self.junk, "not an ELF object")]:
            with self.subTest(os.path.basename(path)):
                mine = self.found.get(os.path.normpath(path), [])
                self.assertTrue(any(f"cannot be read: {reason}" in line for line in mine), mine)
