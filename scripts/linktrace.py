"""The linker's own account of what the programs' links read, held against the inputs a check
found on their words (scripts/linkinputs.py). A file the linker read for a program that the
check did not find on its words, and that is not one of the driver's own files in the
compiler's own folders, is a finding.

The account of a link that writes its map (-Map, as the build's programs do) is the map's list
of the files loaded, written by the link that made the program: a map older than an input of
the link is of an older link and is not read. Any other link is run again with the linker's
trace (-Wl,--trace) into a folder of its own. The driver's own files (its start files and
run-time) are those the trace of an empty program's link names, linked with the same driver
options. What needs a link runs while the check reads its objects: Trace starts it,
Trace.findings waits for it."""
import os
import subprocess
import tempfile

EMPTY_PROGRAM = "int main() { return 0; }\n"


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
                source = os.path.join(self._folder.name, f"empty-{len(floors)}.cpp")
                with open(source, "w", encoding="utf-8") as file:
                    file.write(EMPTY_PROGRAM)
                floors[key] = self._start([link.compiler, *link.options, source, "-o",
                                           source + ".out", "-Wl,--trace"], link.build)
            if _current_map(link):
                account = ("map", link.map)
            else:
                words = list(link.words)
                for at in range(len(words) - 1):
                    if words[at] == "-o":
                        words[at + 1] = os.path.join(self._folder.name, f"program-{index}")
                account = self._start(words + ["-Wl,--trace"], link.build)
            self._runs.append((link, account, floors[key]))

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
        if account[0] == "map":
            try:
                with open(account[1], encoding="utf-8", errors="replace") as file:
                    lines = [line[5:].rstrip("\n") for line in file if line.startswith("LOAD ")]
            except OSError as error:
                return None, f"its map cannot be read: {error.strerror}"
        else:
            _, process, out, err = account
            if isinstance(process, OSError):
                return None, f"it cannot be run: {process.strerror}"
            status = process.wait()
            with open(out, encoding="utf-8", errors="replace") as file:
                lines = file.read().split("\n")
            if status != 0:
                with open(err, encoding="utf-8", errors="replace") as file:
                    errors = file.read().strip().splitlines()
                return None, " ".join(errors[-2:]) or f"its exit status is {status}"
        return {os.path.realpath(os.path.join(build, line)) for line in lines
                if line and os.path.isfile(os.path.join(build, line))}, None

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
                    why = f"the link of an empty program with its options fails: {floor_why}"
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


def _current_map(link):
    """Whether the map `link` writes is there and no older than any input of the link."""
    if not link.map:
        return False
    try:
        written = os.stat(link.map).st_mtime_ns
        return all(os.stat(item.path).st_mtime_ns <= written for item in link.inputs if item.path)
    except OSError:
        return False
