"""The linker's own account of what the programs' links read, held against the inputs a check
found on their words (scripts/linkinputs.py). A file the linker read for a program that the
check did not find on its words, and that is not one of the driver's own files in the
compiler's own folders, is a finding.

The account of a link that writes its map (-Map, as the build's programs do) is the map's list
of the files loaded (its LOAD lines), written by the link that made the program: a map older
than an input of the link is of an older link and is not read. Any other link is run again with
the linker's trace (-Wl,--trace), its output and every other file the linker writes (its map,
its dependency file) in a folder of the check's own, so that nothing of the build is written;
a link holding a word the checks do not know, which may write anywhere, is not run again. The
driver's own files (its start files and run-time) are those the trace of an empty program's
link names, linked with the same driver options. What needs a link runs while the check reads
its objects: Trace starts it, Trace.findings waits for it.

An account is read in full or not at all: a map without the GNU linker's list of the files
loaded (the map of another linker, one cut short), a line of a trace that names no file, and a
file named that is not there each make the link's reads untold, which is a finding. A trace
names an archive's member as "archive(member)" (gold's, lld's) or "(archive)member" (ld.bfd's,
traced twice): it is read as its archive."""
import os
import re
import subprocess
import tempfile

import linkinputs

EMPTY_PROGRAM = "int main() { return 0; }\n"
# Where the GNU linker's map lists the files loaded: after this line, one "LOAD <file>" each.
MAP_LOADS = "Linker script and memory map"
# An archive's member as a trace names it: the archive in the first group.
_MEMBER = (re.compile(r"(.+)\([^()]+\)"), re.compile(r"\(([^()]+)\).+"))


class Trace:
    """The linker's accounts of the links `links` (linkinputs.Link), the links they need
    started at once."""

    def __init__(self, links):
        self._folder = tempfile.TemporaryDirectory(prefix="linktrace-")
        self._runs = []
        floors = {}
        for index, link in enumerate(links):
            if link.words is None:
                continue
            key = (link.compiler, tuple(link.options), link.build)
            if key not in floors:
                floors[key] = self._floor(link, len(floors))
            if _current_map(link):
                account = ("map", link.map)
            elif link.unknown:
                account = ("untold", "it is not linked again for its trace: it holds words "
                                     "the checks do not know, which may write files "
                                     f"({link.unknown[0]})")
            else:
                account = self._start(self._relink(link, index), link.build)
            self._runs.append((link, account, floors[key]))

    def _floor(self, link, index):
        """The link of an empty program with the options of `link`, started with the linker's
        trace. Its object is compiled first, into the trace's folder: one the driver compiled
        on its way to the link would be gone when the trace names it."""
        source = os.path.join(self._folder.name, f"empty-{index}.cpp")
        with open(source, "w", encoding="utf-8") as file:
            file.write(EMPTY_PROGRAM)
        compiled = linkinputs.run([link.compiler, *link.options, "-c", source, "-o",
                                   source + ".o"], link.build)
        if compiled.returncode != 0:
            return "untold", "it does not compile: " + (" ".join(compiled.stderr.split()[-12:])
                                                        or f"exit status {compiled.returncode}")
        return self._start([link.compiler, *link.options, source + ".o", "-o", source + ".out",
                            "-Wl,--trace"], link.build)

    def _relink(self, link, index):
        """The words of `link` run again with the linker's trace, writing into the trace's folder
        alone: its output and each file its linker options name, given again last."""
        output = os.path.join(self._folder.name, f"program-{index}")
        return [*link.words, "-Wl,--trace", "-o", output,
                *(f"-Wl,{option}={output}.{option.lstrip('-')}"
                  for option in sorted(link.outputs))]

    def _start(self, words, build):
        """The run of `words` in `build`, its output and errors written to files of the trace's
        folder: ("run", the process or the error that stopped it, the output's file, the
        errors' file)."""
        out = tempfile.NamedTemporaryFile(dir=self._folder.name, delete=False)
        err = tempfile.NamedTemporaryFile(dir=self._folder.name, delete=False)
        try:
            process = subprocess.Popen(words, cwd=build, stdout=out, stderr=err)
        except OSError as error:
            process = error
        out.close()
        err.close()
        return "run", process, out.name, err.name

    @staticmethod
    def _files(account, build):
        """(the real paths of the files the linker read by `account`, or None and why it
        cannot be told)."""
        if account[0] == "untold":
            return None, account[1]
        if account[0] == "map":
            try:
                with open(account[1], encoding="utf-8", errors="replace") as file:
                    return map_files(file.read(), build)
            except OSError as error:
                return None, f"its map cannot be read: {error.strerror}"
        _, process, out, err = account
        if isinstance(process, OSError):
            return None, f"it cannot be run: {process.strerror}"
        status = process.wait()
        if status != 0:
            with open(err, encoding="utf-8", errors="replace") as file:
                errors = file.read().strip().splitlines()
            return None, " ".join(errors[-2:]) or f"its exit status is {status}"
        with open(out, encoding="utf-8", errors="replace") as file:
            return trace_files(file.read(), build)

    def read(self):
        """[(link, the real paths of the files its linker read, those of the driver's own files
        in the compiler's own folders, why either cannot be told or None)]."""
        results = []
        try:
            for link, account, floor in self._runs:
                read, why = self._files(account, link.build)
                own, floor_why = self._files(floor, link.build)
                own = {path for path in own or () if os.path.dirname(path) in link.system}
                if why:
                    why = f"what its link reads cannot be told: {why}"
                elif floor_why:
                    why = ("what the link of an empty program with its options reads cannot be "
                           f"told: {floor_why}")
                results.append((link, read, own, why))
        finally:
            self._folder.cleanup()
        return results

    def findings(self, inputs):
        """unlisted(self.read(), inputs)."""
        return unlisted(self.read(), inputs)


def unlisted(results, inputs):
    """(where, what) of each file the linker read for a program (`results`, as Trace.read gives
    them) that is none of `inputs` (linkinputs.LinkInput) nor the driver's own, and of each
    link whose reads cannot be told."""
    listed = {os.path.realpath(item.path) for item in inputs if item.path}
    found = []
    for link, read, own, why in results:
        if why:
            found.append((link.program, why))
            continue
        found += [(path, f"the linker read it for {link.program}, but the check found it on no "
                         "word of that link: not read")
                  for path in sorted(read - listed - own)]
    return found


def map_files(text, build):
    """(the real paths of the files the GNU linker's map `text` says it loaded, None) or (None,
    why the map does not tell them); relative paths are of the folder `build`."""
    lines = text.split("\n")
    if MAP_LOADS not in lines:
        return None, (f"its map has no list of the files loaded (\"{MAP_LOADS}\"): the map of "
                      "another linker than the GNU linker's ld.bfd, or one cut short")
    loaded = [line[5:] for line in lines[lines.index(MAP_LOADS):] if line.startswith("LOAD ")]
    if not loaded:
        return None, "its map names no file loaded (no LOAD line)"
    return _files_named(loaded, build, lambda line: [line], "its map")


def trace_files(text, build):
    """(the real paths of the files the linker's trace `text` names, the archive of each member
    it names, None) or (None, why the trace does not tell them); relative paths are of the
    folder `build`."""
    lines = [line for line in text.split("\n") if line]
    if not lines:
        return None, "its trace names no file"
    return _files_named(lines, build, lambda line: [line] + [
        found.group(1) for form in _MEMBER if (found := form.fullmatch(line))], "its trace")


def _files_named(lines, build, names, account):
    """(the real paths of the files `lines` name, None), or (None, which lines name none) when
    there is one: the file of a line is the first of its `names` that is a file."""
    files, untold = set(), []
    for line in lines:
        path = next((path for path in (os.path.join(build, name) for name in names(line))
                     if os.path.isfile(path)), None)
        if path:
            files.add(os.path.realpath(path))
        else:
            untold.append(line)
    if untold:
        return None, (f"{account} has {len(untold)} line(s) that name no file, the first "
                      f"\"{untold[0]}\"")
    return files, None


def _current_map(link):
    """Whether the map `link` writes is there and no older than any input of the link."""
    if not link.map:
        return False
    try:
        written = os.stat(link.map).st_mtime_ns
        return all(os.stat(item.path).st_mtime_ns <= written for item in link.inputs if item.path)
    except OSError:
        return False
