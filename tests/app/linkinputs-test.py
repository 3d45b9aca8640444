#!/usr/bin/env python3
"""What the checks on what the libraries reach find on a link's words (scripts/linkinputs.py),
held to the linker's own account (scripts/linktrace.py): for the programs the build's checks
cover (by the maps their links write) and a planted program linked through every form of the
linker's words (checksupport.LATE_INPUTS, linked again), the inputs found are the files the
linker read, but the driver's own; an input the check did not find is a finding, and a map
older than its link is not taken for it. The accounts of ld.bfd, gold and lld of a small
program (a fixture linked as the build links): an archive is named from its members' lines in
each linker's trace, an account the check cannot read in full (another linker's map, a map
without its files, a trace with lines that name none) is a finding, and the link run again for
its trace leaves the build's program, map and dependency file as they were. Each word of a link
is read or refused: the linker's words inside -Wl, and -Xlinker, response files, linker
scripts, the search for -l; a link by another linker than GNU ld (-fuse-ld=, or another ld
first on PATH) is refused as a whole, naming it.

    linkinputs-test.py --checks FOLDER --ninja PROGRAM --build FOLDER --program FILE
                       --lto OBJECT --late PROGRAM --late-inputs NAME=FILE...
                       --library-path FOLDER"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import types
import unittest

import checksupport

import linkinputs  # noqa: E402 (checksupport puts scripts/ on the path)
import linktrace  # noqa: E402

# (case, the words after the compiler, {what names an input (its path in the fixture's folder,
# or the word refused): what it is (its kind) or part of why it is refused}). The fixture:
# liba.a, dir/libboth.a and dir/libboth.so, the scripts in.ld (INPUT(liba.a)), include.ld
# (INCLUDE in.ld) and sections.ld (SECTIONS), and words.rsp (liba.a inside --whole-archive).
WORDS = [
    ("a word of the linker it does not know", ["-Wl,--mystery,liba.a"],
     {"--mystery": "do not know to name no input", "liba.a": "archive"}),
    ("a file whose symbols the linker reads (-R)", ["-Wl,-R,liba.a"],
     {"-R": "do not know to name no input", "liba.a": "archive"}),
    ("a word of the driver it does not know", ["-Bdir", "liba.a"],
     {"-Bdir": "do not know to name no input", "liba.a": "archive"}),
    ("a source the driver would compile", ["x.cpp"], {"x.cpp": "would compile"}),
    ("-l: a shared library before a static one", ["-Ldir", "-lboth"],
     {"dir/libboth.so": "shared"}),
    ("-Bstatic until --pop-state", ["-Ldir", "-Wl,--push-state,-Bstatic,-lboth,--pop-state",
                                    "-lboth"],
     {"dir/libboth.a": "archive", "dir/libboth.so": "shared"}),
    ("-L after the -l it serves, inside -Wl,", ["-lboth", "-Wl,-Ldir"],
     {"dir/libboth.so": "shared"}),
    ("-l:file in a group", ["-Wl,-Ldir,--start-group,-l:libboth.a,--end-group"],
     {"dir/libboth.a": "archive"}),
    ("a response file of the driver", ["@words.rsp"], {"liba.a": "archive"}),
    ("a response file that is not there", ["@missing.rsp"],
     {"@missing.rsp": "a response file that cannot be read"}),
    ("-T through -Xlinker", ["-Xlinker", "-T", "-Xlinker", "in.ld"],
     {"in.ld": "script", "liba.a": "archive"}),
    ("INCLUDE of a script named inside -Wl,", ["-Wl,include.ld"],
     {"include.ld": "script", "in.ld": "script", "liba.a": "archive"}),
    ("a script with a command that may name an input", ["-Wl,sections.ld"],
     {"sections.ld": "a command the checks do not read (SECTIONS)"}),
    ("a library the linker would not find", ["-lnowhere"], {"-lnowhere": "not found"}),
]
# (case, the words of the link, the linker put first on PATH as "ld" or None, parts of the
# refusal or None where the link is read): a link by another linker than GNU ld is refused as
# a whole, naming the linker, where it comes from and how to build instead.
LINKERS = [
    ("GNU ld, as the driver finds it", [], None, None),
    ("GNU ld, named by -fuse-ld=bfd", ["-fuse-ld=bfd"], None, None),
    ("lld", ["-fuse-ld=lld"], None,
     ["/ld.lld, chosen by -fuse-ld=lld", "LLD", "GNU ld (ld.bfd)",
      "Build without -fuse-ld=lld", "or with -fuse-ld=bfd"]),
    ("gold, the last -fuse-ld= of two", ["-fuse-ld=bfd", "-fuse-ld=gold"], None,
     ["/ld.gold, chosen by -fuse-ld=gold", "GNU gold", "Build without -fuse-ld=gold"]),
    ("lld as the first ld on PATH", [], "ld.lld",
     ["/ld, the first ld on PATH", "LLD", "GNU ld (ld.bfd)", "on PATH, or build with "
      "-fuse-ld=bfd"]),
    ("GNU ld named by -fuse-ld=bfd past another ld on PATH", ["-fuse-ld=bfd"], "ld.lld", None),
]

# The fixture of the linker's accounts: a program of one object whose function is the member of
# an archive, linked in a folder of its own as the build links a program, writing its map and
# its dependency file; the archive is the input the check leaves out.
ACCOUNT_SOURCES = {"main.cpp": "int FromMember();\nint main() { return FromMember(); }\n",
                   "member.cpp": "int FromMember() { return 0; }\n"}
ACCOUNT_LINK = ["main.o", "libmember.a", "-o", "program", "-Wl,-Map=program.map",
                "-Wl,--dependency-file=program.d"]
# What is done to the map the fixture's link wrote: kept as the linker wrote it, or made older
# than the link's inputs, so that the link runs again with the linker's trace.
KEPT, STALE = "kept", "stale"
# (case, the words added to the fixture's link, the words of them refused): links whose
# map is stale, run again for a trace that names the archive, or its member in the form of
# each linker, with the archive left out of the inputs.
TRACES = [
    ("ld.bfd, named by -fuse-ld=bfd", ["-fuse-ld=bfd"], []),
    ("ld.bfd traced twice: (archive)member", ["-Wl,--trace"], []),
    ("gold: archive(member)", ["-fuse-ld=gold"], []),
    ("lld: archive(member)", ["-fuse-ld=lld"], []),
]
# (case, the words added to the fixture's link, what is done to its map (KEPT, STALE or a change
# of its text, kept current), part of why what the link reads cannot be told).
UNTOLD = [
    ("gold's map", ["-fuse-ld=gold"], KEPT, "its map has no list of the files loaded"),
    ("lld's map", ["-fuse-ld=lld"], KEPT, "its map has no list of the files loaded"),
    ("a map without its LOAD lines", [], lambda text: "".join(
        line for line in text.splitlines(True) if not line.startswith("LOAD ")),
     "its map names no file loaded"),
    ("a map that loads a file that is not there",
     [], lambda text: text.replace("LOAD libmember.a\n", "LOAD gone.a\n"),
     'its map has 1 line(s) that name no file, the first "gone.a"'),
    ("a trace with lines that name no file (--verbose: the linker's script beside it)",
     ["-Wl,--verbose"], STALE, "its trace has"),
    ("a word it does not know, which writes a file", ["-Wl,--out-implib=implib.a"], STALE,
     "not linked again for its trace"),
]


class LinkInputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        checksupport.library_path(ARGUMENTS)
        words = checksupport.command(ARGUMENTS, "windowless")
        cls.programs = checksupport.option(words, "--link")
        cls.links = linkinputs.from_arguments(types.SimpleNamespace(
            ninja=ARGUMENTS.ninja, build=ARGUMENTS.build,
            link=cls.programs + [ARGUMENTS.late]))
        cls.results = linktrace.Trace(cls.links).read()
        cls.inputs = linkinputs.inputs_of(cls.links)
        cls.late_inputs = dict(ARGUMENTS.late_inputs)
        cls.accounts = tempfile.mkdtemp(prefix="linkinputs-")
        cls.addClassCleanup(shutil.rmtree, cls.accounts)
        for name, text in ACCOUNT_SOURCES.items():
            with open(os.path.join(cls.accounts, name), "w", encoding="utf-8") as file:
                file.write(text)
            subprocess.run([cls.links[-1].words[0], "-c", name], cwd=cls.accounts, check=True)
        subprocess.run(["ar", "qc", "libmember.a", "member.o"], cwd=cls.accounts, check=True)

    def test_what_it_finds_is_what_the_linker_read(self):
        # Each file found is one the linker read, and each the linker read but the driver's own
        # is found. The build's programs are told by the maps their links write.
        self.assertIn(os.path.realpath(ARGUMENTS.program), map(os.path.realpath, self.programs))
        self.assertTrue(all(link.map for link in self.links[:-1]))
        for link, read, own, why in self.results:
            with self.subTest(os.path.basename(link.program)):
                self.assertIsNone(why)
                found = {os.path.realpath(item.path) for item in link.inputs if item.path}
                self.assertEqual(found - read, set(), "found, not read by the linker")
                self.assertEqual(read - own - found, set(), "read by the linker, not found")

    def test_an_input_it_did_not_find_is_a_finding(self):
        whole = os.path.realpath(self.late_inputs["whole"])
        missed = [item for item in self.inputs if os.path.realpath(item.path or "") != whole]
        self.assertEqual(linktrace.unlisted(self.results, self.inputs), [])
        self.assertEqual([where for where, _ in linktrace.unlisted(self.results, missed)],
                         [whole])

    def test_a_map_is_the_account_only_while_no_input_is_newer(self):
        # A map naming a file the link does not read: taken while current, and not once an
        # input is newer, when the link runs again.
        link = self.links[-1]
        read = next(read for each, read, _, _ in self.results if each is link)
        self.addCleanup(setattr, link, "map", None)
        with tempfile.TemporaryDirectory(prefix="linkinputs-") as folder:
            link.map = os.path.join(folder, "late.map")
            with open(link.map, "w", encoding="utf-8") as file:
                file.write(f"{linktrace.MAP_LOADS}\n\n" + "".join(
                    f"LOAD {path}\n" for path in [*read, ARGUMENTS.lto]))
            for case, written, expected in [("current", None, [os.path.realpath(ARGUMENTS.lto)]),
                                            ("older than its inputs", (0, 0), [])]:
                with self.subTest(case):
                    if written:
                        os.utime(link.map, written)
                    found = linktrace.unlisted(linktrace.Trace([link]).read(), link.inputs)
                    self.assertEqual([where for where, _ in found], expected, found)

    def account_fixture(self, words, map_change):
        """A folder of its own holding the fixture's program linked with `words` added, its map
        changed by `map_change`; the folder and the Link."""
        folder = tempfile.mkdtemp(prefix="linkinputs-", dir=self.accounts)
        for name in ("main.o", "libmember.a"):
            shutil.copy2(os.path.join(self.accounts, name), folder)
        words = [self.links[-1].words[0], *ACCOUNT_LINK, *words]
        subprocess.run(words, cwd=folder, capture_output=True, check=True)
        map_path = os.path.join(folder, "program.map")
        if map_change == STALE:
            os.utime(map_path, ns=(0, 0))
        elif map_change != KEPT:
            with open(map_path, encoding="utf-8") as file:
                text = map_change(file.read())
            with open(map_path, "w", encoding="utf-8") as file:
                file.write(text)
        return folder, linkinputs.Link("program", words, folder)

    @staticmethod
    def files_of(folder):
        """{name: (bytes, modification time)} of each file of `folder`."""
        found = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as file:
                found[name] = (file.read(), os.stat(file.fileno()).st_mtime_ns)
        return found

    def assertAsItWas(self, folder, before):
        """Asserts that `folder` holds the files `before` (files_of), each as it was."""
        after = self.files_of(folder)
        self.assertEqual(sorted(after), sorted(before), "files written in the build")
        self.assertEqual([name for name in before if after[name] != before[name]], [],
                         "files of the build changed")

    def test_a_trace_names_the_archive_of_each_member(self):
        # Each linker's trace of the link run again, into a folder of its own: an archive it
        # read is the archive, named when the check left it out, whatever form its member
        # takes; the build's program, map and dependency file stay as they were.
        for case, words, refused in TRACES:
            with self.subTest(case):
                folder, link = self.account_fixture(words, STALE)
                before = self.files_of(folder)
                results = linktrace.Trace([link]).read()
                archive = os.path.realpath(os.path.join(folder, "libmember.a"))
                missed = [item for item in link.inputs
                          if os.path.realpath(item.path or "") != archive]
                self.assertEqual([where for where, _ in linktrace.unlisted(results, missed)],
                                 [archive])
                self.assertEqual(linktrace.unlisted(results, link.inputs), [])
                self.assertEqual([item.word for item in link.inputs if item.missing], refused)
                self.assertAsItWas(folder, before)

    def test_an_account_it_cannot_read_in_full_is_a_finding(self):
        for case, words, map_change, why in UNTOLD:
            with self.subTest(case):
                folder, link = self.account_fixture(words, map_change)
                before = self.files_of(folder)
                found = linktrace.unlisted(linktrace.Trace([link]).read(), link.inputs)
                self.assertEqual([where for where, _ in found], ["program"], found)
                self.assertIn("what its link reads cannot be told: ", found[0][1])
                self.assertIn(why, found[0][1])
                self.assertAsItWas(folder, before)

    def test_each_word_is_read_or_refused(self):
        compiler = self.links[-1].words[0]
        with tempfile.TemporaryDirectory(prefix="linkinputs-") as folder:
            os.mkdir(os.path.join(folder, "dir"))
            for source, target in [("prebuilt", "liba.a"), ("prebuilt", "dir/libboth.a"),
                                   ("shared", "dir/libboth.so")]:
                shutil.copy(self.late_inputs[source], os.path.join(folder, target))
            for name, text in [("in.ld", "INPUT(liba.a)\n"), ("include.ld", "INCLUDE in.ld\n"),
                               ("sections.ld", "SECTIONS { .text : { *(.text) } }\n"),
                               ("words.rsp",
                                "-Wl,--whole-archive liba.a -Wl,--no-whole-archive\n")]:
                with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                    file.write(text)
            for case, words, expected in WORDS:
                with self.subTest(case):
                    link = linkinputs.Link("program", [compiler, "-O2", *words, "-o", "program"],
                                           folder)
                    found = {os.path.relpath(item.path, folder) if item.path else item.word:
                             item.kind or item.missing for item in link.inputs}
                    for name, what in expected.items():
                        self.assertIn(what, found.get(name) or "", found)

    def test_a_linker_other_than_gnu_ld_is_refused_by_name(self):
        compiler = self.links[-1].words[0]
        for case, words, first_ld, parts in LINKERS:
            with self.subTest(case), tempfile.TemporaryDirectory(prefix="linkers-") as folder:
                path = os.environ["PATH"]
                if first_ld:
                    os.symlink(shutil.which(first_ld), os.path.join(folder, "ld"))
                    os.environ["PATH"] = folder + os.pathsep + path
                try:
                    linkinputs._linker.cache_clear()
                    link = linkinputs.Link("program", [compiler, *words, "-o",
                                                       "program"], folder)
                    refusal = linkinputs.linker_refusal([link])
                finally:
                    os.environ["PATH"] = path
                    linkinputs._linker.cache_clear()
                self.assertEqual([item.word for item in link.inputs if item.missing], [])
                if parts is None:
                    self.assertIsNone(refusal)
                    continue
                self.assertIsNotNone(refusal)
                for part in parts:
                    self.assertIn(part, refusal)
                self.assertNotIn("cannot be read", refusal)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    checksupport.add_build_arguments(parser)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
