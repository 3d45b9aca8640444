"""What compiled code defines, references and was compiled from, for the checks on what the
program's libraries reach (check-picture-door.py, check-windowless.py): the symbols and
relocations of object files and static libraries read from their ELF tables, their names
demangled, the classes of the toolkit's shared libraries read from their run-time type
information, and the code each object was compiled from, preprocessed again by its compile
command. An object whose tables cannot be read is never passed over: its `unreadable` says
why, and the checks refuse it."""
import base64
import bisect
import concurrent.futures
import contextlib
import fcntl
import itertools
import json
import os
import re
import shlex
import struct
import subprocess
import tempfile
import zlib


def run(*command, text_input=None):
    return subprocess.run(command, input=text_input, capture_output=True, text=True,
                          check=True).stdout


class ObjectFile:
    """One object: a file, or a member of a static library. Its symbols by mangled name:
    `defined`, `strong` (defined and not weak: no inline function or template that another
    object may define as well), `undefined`, and `called`, the undefined ones that something
    other than a vtable refers to. A vtable lists the virtual functions a class inherits
    without overriding them; what the object's code reaches is what it calls or points at
    elsewhere (its code, its typeinfo, its tables). `unreadable` is None, or why its tables
    could not be read (its symbols are then empty and say nothing)."""

    def __init__(self, path, member=None):
        self.path = path
        self.member = member
        self.defined = set()
        self.strong = set()
        self.undefined = set()
        self.called = set()
        self.unreadable = None

    @property
    def library(self):
        return os.path.basename(self.path) if self.member else None

    @property
    def name(self):
        """The object's file name (a library's member name)."""
        return self.member or os.path.basename(self.path)

    def __str__(self):
        return f"{self.path}({self.member})" if self.member else self.path

    def built_files(self):
        """The object files the build wrote that this one may be: itself, or for a library's
        member the files of that name below the library's own folder of objects."""
        if not self.member:
            return [os.path.abspath(self.path)]
        stem = re.sub(r"^lib|\.a$", "", os.path.basename(self.path))
        folder = os.path.join(os.path.dirname(os.path.abspath(self.path)), "CMakeFiles",
                              stem + ".dir")
        return sorted(os.path.join(directory, self.member)
                      for directory, _, names in os.walk(folder) if self.member in names)

    def sources(self):
        """The sources a batch of the unity build compiled into this object, from the batch
        file beside it; empty for an object of one source."""
        match = re.fullmatch(r"(unity_\d+_cxx\.cxx)\.o", self.name)
        if not match:
            return []
        for built in self.built_files():
            batch = os.path.join(os.path.dirname(built), match.group(1))
            try:
                with open(batch, encoding="utf-8") as file:
                    return re.findall(r'#include "([^"]+)"', file.read())
            except OSError:
                continue
        return []


# Symbols whose contents are vtables: of a class, its VTT and construction vtables.
_VTABLE = re.compile(r"_ZT[VTC]")
_GLOBAL, _WEAK, _UNIQUE = 1, 2, 10
_SHT_SYMTAB, _SHT_STRTAB, _SHT_RELA, _SHT_DYNSYM = 2, 3, 4, 11
_X86_64 = 62
# Sections of code that the linker compiles itself (GCC's and LLVM's link-time optimisation).
_LTO_SECTION = re.compile(rb"\.gnu\.lto_|\.llvmbc$|\.llvm\.lto")


def _elf_sections(data, path):
    """The section headers of the 64-bit little-endian ELF file `data`; raises ValueError
    naming `path` for any other file."""
    if data[:6] != b"\x7fELF\x02\x01" or len(data) < 64:
        raise ValueError(f"{path}: not a 64-bit little-endian ELF file")
    offset, = struct.unpack_from("<Q", data, 0x28)
    size, count = struct.unpack_from("<HH", data, 0x3A)
    if offset + size * count > len(data) or (count and size < 64):
        raise ValueError(f"{path}: its section headers lie outside it")
    # name, type, flags, address, offset, size, link, info, alignment, entry size
    return [struct.unpack_from("<IIQQQQIIQQ", data, offset + i * size) for i in range(count)]


def _refusal(data):
    """(why the relocatable object `data` cannot be read, or None; its sections)."""
    if data[:4] == b"BC\xc0\xde" or data[:4] == b"\xde\xc0\x17\x0b":
        return "LLVM bitcode, whose machine code the linker makes", []
    if not data.startswith(b"\x7fELF"):
        return "not an ELF object (an unknown format)", []
    try:
        sections = _elf_sections(data, "")
    except ValueError:
        return "not an ELF object of this machine (32-bit, big-endian or cut short)", []
    if struct.unpack_from("<H", data, 0x12)[0] != _X86_64:
        return "not an ELF object of this machine (another machine's)", []
    if struct.unpack_from("<H", data, 0x10)[0] != 1:  # ET_REL
        return "not a relocatable object", []
    index, = struct.unpack_from("<H", data, 0x3E)
    if index < len(sections):
        names = sections[index]
        table = data[names[4]:names[4] + names[5]]
        for section in sections:
            name = table[section[0]:table.find(b"\0", section[0])]
            if _LTO_SECTION.match(name):
                return ("LTO intermediate code (-flto), whose machine code the linker makes",
                        sections)
    if not any(section[1] == _SHT_SYMTAB for section in sections):
        return "no symbol table", sections
    return None, sections


def _read_object(obj, data, references=True):
    """Fills `obj` from the relocatable ELF object `data`, or says why it cannot
    (`unreadable`, its symbols then left empty). Without `references`, only what it defines."""
    obj.unreadable, sections = _refusal(data)
    if obj.unreadable:
        return
    try:
        _read_tables(obj, data, sections, references)
    except (struct.error, IndexError, ValueError, UnicodeDecodeError) as error:
        obj.unreadable = f"its ELF tables are damaged or cut short ({error})"
    if obj.unreadable:
        obj.defined, obj.strong, obj.undefined, obj.called = set(), set(), set(), set()


def _read_tables(obj, data, sections, references):
    """Fills `obj` from the symbol table and relocations of the ELF object `data`; raises
    where they do not lie inside it."""
    tables = (_SHT_SYMTAB, _SHT_STRTAB, _SHT_RELA)
    if any(section[1] in tables and section[4] + section[5] > len(data) for section in sections):
        raise ValueError("a table lies outside the file")
    symtab = next(s for s in sections if s[1] == _SHT_SYMTAB)
    strings = data[sections[symtab[6]][4]:sections[symtab[6]][4] + sections[symtab[6]][5]]
    names, holders = [], {}
    table = data[symtab[4]:symtab[4] + symtab[5]]
    for name, info, _, index, value, size in struct.iter_unpack("<IBBHQQ", table):
        text = strings[name:strings.index(b"\0", name)].decode()
        names.append(text)
        kind, bind = info & 0xF, info >> 4
        if kind in (3, 4) or not text:  # a section's or a file's own symbol
            continue
        if index == 0:
            obj.undefined.add(text)
        elif index < 0xFF00 or index == 0xFFF1:  # in a section, or absolute
            holders.setdefault(index, []).append((value, size, text))
            if bind in (_GLOBAL, _WEAK, _UNIQUE):
                obj.defined.add(text)
                if bind == _GLOBAL:
                    obj.strong.add(text)
        elif bind in (_GLOBAL, _WEAK):  # common
            obj.defined.add(text)
            obj.strong.add(text)
    obj.undefined -= obj.defined
    if not references:
        return
    for held in holders.values():
        held.sort()
    for section in sections:
        if section[1] != _SHT_RELA:
            continue
        held = holders.get(section[7], [])
        starts = [start for start, _, _ in held]
        table = data[section[4]:section[4] + section[5]]
        for offset, info, _ in struct.iter_unpack("<QQq", table):
            name = names[info >> 32]
            if name not in obj.undefined or name in obj.called:
                continue
            # The symbols whose contents hold the word, vtables or not.
            at = bisect.bisect_right(starts, offset)
            inside = [text for start, size, text in held[max(0, at - 4):at]
                      if start <= offset < start + max(size, 1)]
            if not inside or not any(_VTABLE.match(text) for text in inside):
                obj.called.add(name)
    obj.called &= obj.undefined


def _archive_members(data):
    """(name, contents) of each member of the static library `data`; raises ValueError where
    a member's header is damaged or the archive ends inside a member."""
    at, long_names = 8, b""
    while at < len(data):
        header = data[at:at + 60]
        try:
            if len(header) < 60 or header[58:60] != b"`\n":
                raise ValueError
            name, size = header[:16].decode().rstrip(), int(header[48:58])
        except ValueError:
            raise ValueError(f"a damaged member header at byte {at}") from None
        body = data[at + 60:at + 60 + size]
        if len(body) < size:
            raise ValueError(f"it ends inside its member {name.rstrip('/') or '?'}")
        at += 60 + size + (size & 1)
        if name == "//":
            long_names = body
        elif name not in ("/", "/SYM64/"):
            if name.startswith("/"):
                try:
                    start = int(name[1:])
                    name = long_names[start:long_names.index(b"/\n", start)].decode()
                except (ValueError, UnicodeDecodeError):
                    raise ValueError(f"a member's long name {name} is not in its table") from None
            yield name.rstrip("/"), body


def read_objects(paths, references=True):
    """The objects of the object files and static libraries `paths`, in order; an object that
    cannot be read (a file that is neither) is among them with its `unreadable` reason.
    Without `references`, only what they define: cheaper where no reference matters."""
    objects = []
    for path in paths:
        path = os.path.normpath(path)
        try:
            with open(path, "rb") as file:
                data = file.read()
        except OSError as error:
            objects.append(ObjectFile(path))
            objects[-1].unreadable = f"cannot be opened: {error.strerror}"
            continue
        if not data.startswith(b"!<arch>\n"):
            objects.append(ObjectFile(path))
            _read_object(objects[-1], data, references)
            continue
        try:
            for member, body in _archive_members(data):
                objects.append(ObjectFile(path, member))
                _read_object(objects[-1], body, references)
        except ValueError as error:
            # What of it was read before is kept: the archive itself is refused.
            objects.append(ObjectFile(path))
            objects[-1].unreadable = f"a damaged archive: {error}"
    return objects


def refusals(objects):
    """(where, what) of each object of `objects` that cannot be read: a check that read
    nothing of it would pass it unseen."""
    return [(str(obj), f"cannot be read: {obj.unreadable}") for obj in objects
            if obj.unreadable]


def demangle(names):
    """Mangled name: its demangled form (the name itself where it is no C++ name)."""
    names = sorted(set(names))
    if not names:
        return {}
    output = run("c++filt", text_input="\n".join(names) + "\n").split("\n")
    return dict(zip(names, output))


# The kinds of the C++ library's type information: what a class's typeinfo points at first.
_TYPEINFO_KINDS = {
    "_ZTVN10__cxxabiv117__class_type_infoE": "none",
    "_ZTVN10__cxxabiv120__si_class_type_infoE": "single",
    "_ZTVN10__cxxabiv121__vmi_class_type_infoE": "multiple",
}


def _dynamic_symbols(data, sections):
    """The dynamic symbols of an ELF file as (name, value, defined)."""
    symbols = []
    for section in sections:
        if section[1] == _SHT_DYNSYM:
            names = data[sections[section[6]][4]:sections[section[6]][4] + sections[section[6]][5]]
            table = data[section[4]:section[4] + section[5]]
            for name, _, _, index, value, _ in struct.iter_unpack("<IBBHQQ", table):
                text = names[name:names.index(b"\0", name)].decode()
                symbols.append((text, value, index != 0))
    return symbols


def exported(path):
    """The names of the symbols the shared library `path` defines for others."""
    with open(path, "rb") as file:
        data = file.read()
    return {name for name, _, defined in _dynamic_symbols(data, _elf_sections(data, path))
            if defined}


def _dynamic_part(path):
    """The dynamic symbols of the 64-bit little-endian ELF file `path` as (name, value, defined),
    and its dynamic relocations as {offset: ("symbol", name) for a word that holds a symbol's
    address, ("address", address) for one that holds an address of its own}."""
    with open(path, "rb") as file:
        data = file.read()
    sections = _elf_sections(data, path)
    try:
        symbols = _dynamic_symbols(data, sections)
        relocations = {}
        for section in sections:
            if section[1] == _SHT_RELA and sections[section[6]][1] == _SHT_DYNSYM:
                table = data[section[4]:section[4] + section[5]]
                for offset, info, addend in struct.iter_unpack("<QQq", table):
                    kind, symbol = info & 0xFFFFFFFF, info >> 32
                    if kind == 1 and symbol:  # R_X86_64_64
                        relocations[offset] = ("symbol", symbols[symbol][0])
                    elif kind == 8:  # R_X86_64_RELATIVE
                        relocations[offset] = ("address", addend)
    except (struct.error, IndexError, UnicodeDecodeError) as error:
        raise ValueError(f"{path}: its ELF tables are damaged or cut short ({error})") from None
    return symbols, relocations


@contextlib.contextmanager
def _kept(cache, version, field, prune=lambda kept: kept):
    """The dictionary kept as `field` in the file `cache` (one the checks share), locked while in
    use and stored again on leaving when it changed, `prune` dropping what is kept no more;
    without a cache, an empty one. Another `version` of what the file keeps counts as none."""
    if not cache:
        yield {}
        return
    folder = os.path.dirname(os.path.abspath(cache))
    os.makedirs(folder, exist_ok=True)
    with open(cache + ".lock", "w", encoding="utf-8") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with open(cache, encoding="utf-8") as file:
                stored = json.load(file)
            kept = stored[field] if stored.get("version") == version else {}
        except (OSError, ValueError, KeyError):
            kept = {}
        before = dict(kept)
        yield kept
        kept = prune(kept)
        if kept == before:
            return
        with tempfile.NamedTemporaryFile("w", dir=folder, delete=False, encoding="utf-8") as file:
            json.dump({"version": version, field: kept}, file)
        os.replace(file.name, cache)


class ToolkitClasses:
    """The classes of shared libraries, with their bases, read from the type information the
    libraries export: a class's typeinfo object points at its bases' (Itanium C++ ABI), and the
    dynamic linker's relocations say where. Read from the ELF files themselves: readelf would
    print some hundred thousand relocations."""

    def __init__(self, libraries):
        # Mangled typeinfo name: (library, address).
        self.named = {}
        # The names of every symbol the libraries define for others.
        self.exported = set()
        # Library: {offset: ("symbol", name) or ("address", address)}.
        self.relocations = {}
        for library in libraries:
            symbols, relocations = _dynamic_part(library)
            for name, value, defined in symbols:
                if defined:
                    self.exported.add(name)
                    if name.startswith("_ZTI"):
                        self.named[name] = (library, value)
            self.relocations[library] = relocations
        self._by_name = None
        self._above = {}

    def _target(self, library, offset):
        target = self.relocations[library].get(offset)
        if not target:
            return None
        if target[0] == "address":
            return library, target[1]
        return self.named.get(target[1])

    def bases(self, node):
        """The typeinfo objects of the direct bases of the class whose typeinfo is `node`."""
        library, address = node
        first = self.relocations[library].get(address)
        kind = _TYPEINFO_KINDS.get(first[1]) if first and first[0] == "symbol" else None
        if kind == "single":
            base = self._target(library, address + 16)
            return [base] if base else []
        bases = []
        if kind == "multiple":
            # Base pointers follow the flags and the count, one a 16 bytes, up to the next
            # typeinfo object (whose first word points at a kind).
            offset = address + 24
            while True:
                target = self.relocations[library].get(offset)
                if not target or (target[0] == "symbol" and target[1] in _TYPEINFO_KINDS):
                    break
                base = self._target(library, offset)
                if base:
                    bases.append(base)
                offset += 16
        return bases

    def derived_from(self, root):
        """The demangled names of the classes that derive from `root` (a class name), itself
        included; empty when no library defines it."""
        if self._by_name is None:
            names = demangle(self.named)
            self._by_name = {names[m].removeprefix("typeinfo for "): node
                             for m, node in self.named.items()}
        start = self._by_name.get(root)
        return {name for name, node in self._by_name.items()
                if start and start in self._ancestors(node)}

    def _ancestors(self, node):
        """The typeinfo objects of the class whose typeinfo is `node` and of all its bases."""
        if node not in self._above:
            self._above[node] = {node}  # a loop in broken tables ends here
            self._above[node] = {node}.union(*map(self._ancestors, self.bases(node)))
        return self._above[node]


def toolkit_classes_cache(arguments):
    """The file that keeps the toolkit's classes (toolkit_classes): beside the one that keeps
    the compiled code (CompiledCode.add_arguments), or none."""
    return os.path.join(os.path.dirname(arguments.cache), "toolkit-classes.json") \
        if arguments.cache else None


# Bumped when what toolkit_classes keeps changes.
TOOLKIT_CLASSES_VERSION = 1


def toolkit_classes(libraries, roots, cache=None):
    """(the names of every symbol the shared libraries `libraries` define for others, {root: the
    demangled names of the classes derived from it, itself included} for each class name of
    `roots`), as ToolkitClasses reads them. With `cache` (a file the checks share, locked while
    it is read) they are kept for the libraries as they are, and their tables are read again
    only when one of them changed, or for a root not asked before."""
    key = json.dumps([[os.path.realpath(library), _stamp(library)] for library in libraries])
    with _kept(cache, TOOLKIT_CLASSES_VERSION, "toolkits",
               lambda kept: {key: kept[key]} if key in kept else {}) as kept:
        answers = kept.get(key) or {"derived": {}}
        wanted = [root for root in roots if root not in answers["derived"]]
        if wanted or "exported" not in answers:
            classes = ToolkitClasses(libraries)
            answers = {"exported": sorted(classes.exported),
                       "derived": {**answers["derived"],
                                   **{root: sorted(classes.derived_from(root)) for root in wanted}}}
            kept[key] = answers
    return set(answers["exported"]), {root: set(answers["derived"][root]) for root in roots}


def split_qualified(demangled):
    """(scope, name, parameters) of a demangled function or variable name: scope is what comes
    before the last "::" outside brackets ("" at namespace scope), parameters the text inside
    the last parentheses (None for a variable). "vtable for X", "typeinfo for X" and the like
    give X as scope."""
    special = re.match(r"(?:vtable|typeinfo(?: name)?|VTT|construction vtable) for (.*)$",
                       demangled)
    if special:
        return special.group(1), "", None
    for prefix in ("non-virtual thunk to ", "virtual thunk to ", "guard variable for "):
        demangled = demangled.removeprefix(prefix)
    text = re.sub(r"\s+(?:const|volatile|&&?)*\s*$", "", demangled)
    parameters = None
    if text.endswith(")"):
        depth = 0
        for index in range(len(text) - 1, -1, -1):
            if text[index] == ")":
                depth += 1
            elif text[index] == "(":
                depth -= 1
                if depth == 0:
                    parameters = text[index + 1:-1]
                    text = text[:index]
                    break
    depth, cut = 0, -1
    for index, char in enumerate(text):
        if char in "<(":
            depth += 1
        elif char in ">)":
            depth -= 1
        elif depth == 0 and text.startswith("::", index):
            cut = index
    if cut < 0:
        return "", text, parameters
    return text[:cut], text[cut + 2:], parameters


IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def names_in(text):
    """The identifiers of a demangled text."""
    return set(IDENTIFIER.findall(text or ""))


COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_of(text):
    """Source text with comments and literals blanked, lines kept."""
    return COMMENT_OR_LITERAL.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


# The start of a mangled name (Itanium C++ ABI) up to its outermost name: the prefixes of special
# names (vtable, VTT, typeinfo and its name, construction vtable, guard variable, reference
# temporary, thread-local wrapper and initialiser, thunks with their offsets, a local entity's
# function), a nested name's qualifiers, internal linkage; then the standard library's
# abbreviations (std::, std::allocator, std::basic_string, ...), a name's length or an
# operator's code.
_OUTER = re.compile(r"_Z(?:T[VTISCHW]|G[VR]|Thn?\d+_|Tvn?\d+_n?\d+_"
                    r"|Tc(?:hn?\d+_|vn?\d+_n?\d+_){2}|Z)*(?:N[rVK]*[RO]?)?L?"
                    r"(?:(St|S[absiod])|(\d+)|([a-z][a-zA-Z]))")
# The operators' codes, as C++ spells them.
_OPERATORS = {
    "nw": "new", "na": "new[]", "dl": "delete", "da": "delete[]", "pl": "+", "mi": "-",
    "ml": "*", "dv": "/", "rm": "%", "an": "&", "or": "|", "eo": "^", "aS": "=", "pL": "+=",
    "mI": "-=", "mL": "*=", "dV": "/=", "rM": "%=", "aN": "&=", "oR": "|=", "eO": "^=",
    "ls": "<<", "rs": ">>", "lS": "<<=", "rS": ">>=", "eq": "==", "ne": "!=", "lt": "<",
    "gt": ">", "le": "<=", "ge": ">=", "ss": "<=>", "nt": "!", "aa": "&&", "oo": "||",
    "pp": "++", "mm": "--", "cm": ",", "pm": "->*", "pt": "->", "cl": "()", "ix": "[]",
    "co": "~", "ps": "+", "ng": "-", "ad": "&", "de": "*",
}


def outer_name(mangled):
    """The outermost name a symbol is declared in: its namespace or class, its own name at
    namespace scope (an operator's as "operator" and its sign), "std" for the standard
    library's, the name itself for a C name or a variable at namespace scope; "" where it
    cannot be told."""
    if not mangled.startswith("_Z"):
        return mangled
    match = _OUTER.match(mangled)
    if not match:
        return ""
    if match.group(1):
        return "std"
    if match.group(2):
        return mangled[match.end():match.end() + int(match.group(2))]
    spelled = _OPERATORS.get(match.group(3), match.group(3))
    return "operator" + (" " + spelled if spelled[0].isalpha() else spelled)


def _stamp(path):
    """What tells one build of the file `path` from another."""
    status = os.stat(path)
    return f"{status.st_size} {status.st_mtime_ns}"


def _current(path, unit):
    """Whether `unit` was kept of the file `path` as it is now."""
    try:
        return bool(unit) and unit["stamp"] == _stamp(path)
    except OSError:
        return False


class CompiledCode:
    """What the compiler compiled into objects, read again: each object's compile command (from
    the build's compile_commands.json) run to preprocess alone, the prefix header left
    precompiled, and the lines that came from the program's own files (below `roots` or the
    build's folders) kept, comments and literals blanked, with the macros expanded as the
    compiler expanded them. The lines are kept in `cache` (a file the checks share, locked
    while it is brought up to date) for each object as it was built, so that an unchanged
    object is not preprocessed again."""

    # Bumped when what the cache keeps changes.
    VERSION = 1

    @staticmethod
    def add_arguments(parser):
        """Adds the options a CompiledCode is made from (from_arguments) to `parser`."""
        parser.add_argument("--commands", required=True, metavar="FILE",
                            help="the build's compile_commands.json")
        parser.add_argument("--root", required=True, metavar="FOLDER",
                            help="the repository (with the build's folders: the program's files)")
        parser.add_argument("--cache", metavar="FILE",
                            help="the file that keeps the code each object was compiled from; "
                                 "the toolkit's classes are kept beside it "
                                 "(toolkit_classes_cache)")

    @classmethod
    def from_arguments(cls, arguments):
        return cls(arguments.commands, [arguments.root], arguments.cache)

    def __init__(self, commands_file, roots, cache=None, jobs=4):
        self.cache = cache
        self.jobs = jobs
        # Object file: (folder, command), the command split into words when it is run.
        self.commands = {}
        with open(commands_file, encoding="utf-8") as file:
            for entry in json.load(file):
                output = re.search(r"(?:^|\s)-o\s+(\S+)", entry["command"])
                if output:
                    path = os.path.join(entry["directory"], output.group(1).strip("'\""))
                    self.commands[os.path.normpath(path)] = (entry["directory"], entry["command"])
        # The build's folders hold the program's generated sources.
        roots = {*roots, *(directory for directory, _ in self.commands.values())}
        self.roots = sorted(os.path.realpath(root) + os.sep for root in roots)

    def _preprocess(self, built):
        """The program's lines the object file `built` was compiled from: (their text, comments
        and literals blanked; [(file, its first line, how many)] of the runs they came in)."""
        directory, words = self.commands[built]
        command, skip = [], 0
        for word in shlex.split(words):
            if skip:
                skip -= 1
            elif word in ("-o", "-MF", "-MT", "-MQ"):
                skip = 1
            elif word not in ("-c", "-MD", "-MMD"):
                command.append(word)
        result = subprocess.run(command + ["-E", "-fpch-preprocess", "-o", "-"], cwd=directory,
                                capture_output=True, text=True, errors="replace")
        if result.returncode != 0:
            raise ValueError("its compile command does not preprocess it: "
                             + " ".join(result.stderr.strip().splitlines()[-1:]))
        lines, runs, own = [], [], {}
        marker = re.compile(r'^# (\d+) "((?:\\.|[^"\\])*)"[^\n]*\n', re.M)
        text, at, file, number = result.stdout, 0, None, 1
        for match in [*marker.finditer(text), None]:
            end = match.start() if match else len(text)
            if file is not None and end > at:
                chunk = text[at:end].split("\n")
                if chunk[-1] == "":
                    chunk.pop()
                lines += chunk
                runs.append((file, number, len(chunk)))
            if not match:
                break
            name = match.group(2)
            if name not in own:
                path = os.path.realpath(os.path.join(directory, name.replace('\\"', '"')
                                                     .replace("\\\\", "\\")))
                own[name] = path if any(path.startswith(root) for root in self.roots) else None
            file, number, at = own[name], int(match.group(1)), match.end()
        return code_of("\n".join(lines)), runs

    def read(self, objects):
        """{object: [(code, runs)]}, the program's lines of each object file the objects may be
        (ObjectFile.built_files), as _preprocess gives them; and [(object, why)] of those none
        of whose files could be read."""
        built = {obj: [path for path in obj.built_files() if path in self.commands]
                 for obj in objects}

        def load(path):
            stamp = _stamp(path)
            code, runs = self._preprocess(path)
            return {"stamp": stamp, "runs": runs,
                    "code": base64.b64encode(zlib.compress(code.encode())).decode()}

        failed = {}
        with self._locked() as kept:
            wanted = sorted({path for paths in built.values() for path in paths
                             if not _current(path, kept.get(path))})
            with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
                for path, future in [(path, pool.submit(load, path)) for path in wanted]:
                    try:
                        kept[path] = future.result()
                    except (OSError, ValueError) as error:
                        kept.pop(path, None)
                        failed[path] = str(error)
            read = {path: kept[path] for paths in built.values() for path in paths
                    if path in kept}
        found, refused = {}, []
        for obj, paths in built.items():
            units = [read[path] for path in paths if path in read]
            if not units:
                why = [failed[path] for path in paths if path in failed]
                refused.append((obj, why[0] if why else "no compile command builds it"))
                continue
            found[obj] = [(zlib.decompress(base64.b64decode(unit["code"])).decode(), unit["runs"])
                          for unit in units]
        return found, refused

    @contextlib.contextmanager
    def _locked(self):
        """The kept lines by object file, stored again on leaving; without a cache, none. What
        no object file is any more is dropped."""
        with _kept(self.cache, self.VERSION, "objects", lambda kept: {
                path: unit for path, unit in kept.items() if _current(path, unit)}) as kept:
            yield kept

    def find(self, objects, pattern):
        """{object: sorted [(file, line, matched text)]} of what `pattern` (a compiled regular
        expression) finds in the program's lines each of `objects` was compiled from, and
        [(object, why)] of those whose code could not be read."""
        read, refused = self.read(objects)
        found = {}
        for obj, units in read.items():
            uses = set()
            for code, runs in units:
                ends = list(itertools.accumulate(count for _, _, count in runs))
                for match in pattern.finditer(code):
                    line = code.count("\n", 0, match.start())
                    run = bisect.bisect_right(ends, line)
                    file, first, count = runs[run]
                    uses.add((file, first + line - (ends[run] - count), match.group(0)))
            found[obj] = sorted(uses)
        return found, refused
