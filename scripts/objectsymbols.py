"""What compiled code defines and references, for the checks on what the program's libraries
reach (check-picture-door.py, check-windowless.py): the symbols and relocations of object
files and static libraries read from their ELF tables (what others define, with nm), their
names demangled, and the classes of the toolkit's shared
libraries read from their run-time type information."""
import bisect
import os
import re
import struct
import subprocess


def run(*command, text_input=None):
    return subprocess.run(command, input=text_input, capture_output=True, text=True,
                          check=True).stdout


class ObjectFile:
    """One object: a file, or a member of a static library. Its symbols by mangled name:
    `defined`, `strong` (defined and not weak: no inline function or template that another
    object may define as well), `undefined`, and `called`, the undefined ones that something
    other than a vtable refers to. A vtable lists the virtual functions a class inherits
    without overriding them; what the object's code reaches is what it calls or points at
    elsewhere (its code, its typeinfo, its tables)."""

    def __init__(self, path, member=None):
        self.path = path
        self.member = member
        self.defined = set()
        self.strong = set()
        self.undefined = set()
        self.called = set()

    @property
    def library(self):
        return os.path.basename(self.path) if self.member else None

    @property
    def name(self):
        """The object's file name (a library's member name)."""
        return self.member or os.path.basename(self.path)

    def __str__(self):
        return f"{self.path}({self.member})" if self.member else self.path

    def sources(self):
        """The sources a batch of the unity build compiled into this object, from the batch
        file beside it; empty for an object of one source."""
        match = re.fullmatch(r"(unity_\d+_cxx\.cxx)\.o", self.name)
        if not match:
            return []
        folder = os.path.dirname(self.path)
        if self.member:
            stem = re.sub(r"^lib|\.a$", "", os.path.basename(self.path))
            folder = os.path.join(folder, "CMakeFiles", stem + ".dir")
        batch = os.path.join(folder, "Unity", match.group(1))
        try:
            with open(batch, encoding="utf-8") as file:
                return re.findall(r'#include "([^"]+)"', file.read())
        except OSError:
            return []


# Symbols whose contents are vtables: of a class, its VTT and construction vtables.
_VTABLE = re.compile(r"_ZT[VTC]")
_GLOBAL, _WEAK, _UNIQUE = 1, 2, 10


def _elf_sections(data, path):
    if data[:6] != b"\x7fELF\x02\x01":
        raise ValueError(f"{path}: not a 64-bit little-endian ELF file")
    offset, = struct.unpack_from("<Q", data, 0x28)
    size, count = struct.unpack_from("<HH", data, 0x3A)
    # name, type, flags, address, offset, size, link, info, alignment, entry size
    return [struct.unpack_from("<IIQQQQIIQQ", data, offset + i * size) for i in range(count)]


def _read_object(obj, data):
    """Fills `obj` from the relocatable ELF object `data`."""
    sections = _elf_sections(data, str(obj))
    symtab = next((s for s in sections if s[1] == 2), None)  # SHT_SYMTAB
    if symtab is None:
        return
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
        elif index < 0xFF00:
            holders.setdefault(index, []).append((value, size, text))
            if bind in (_GLOBAL, _WEAK, _UNIQUE):
                obj.defined.add(text)
                if bind == _GLOBAL:
                    obj.strong.add(text)
    for held in holders.values():
        held.sort()
    for section in sections:
        if section[1] != 4:  # SHT_RELA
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
    obj.undefined -= obj.defined
    obj.called &= obj.undefined


def _archive_members(data, path):
    """(name, contents) of each member of the static library `data`."""
    if not data.startswith(b"!<arch>\n"):
        raise ValueError(f"{path}: not a static library")
    at, long_names = 8, b""
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name, size = header[:16].decode().rstrip(), int(header[48:58])
        body = data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)
        if name == "//":
            long_names = body
        elif name not in ("/", "/SYM64/"):
            if name.startswith("/"):
                start = int(name[1:])
                name = long_names[start:long_names.index(b"/\n", start)].decode()
            yield name.rstrip("/"), body


def read_objects(paths):
    """The objects of the object files and static libraries `paths`, in order."""
    objects = []
    for path in paths:
        with open(path, "rb") as file:
            data = file.read()
        if data.startswith(b"!<arch>\n"):
            for member, body in _archive_members(data, path):
                objects.append(ObjectFile(path, member))
                _read_object(objects[-1], body)
        else:
            objects.append(ObjectFile(path))
            _read_object(objects[-1], data)
    return objects


def read_definitions(paths):
    """The objects of `paths` with what they define alone (`defined`, `strong`): cheaper than
    read_objects where no reference matters."""
    objects = {}
    for path in paths:
        output = run("nm", "--format=posix", "--print-file-name", "--defined-only",
                     "--extern-only", path)
        for line in output.splitlines():
            head, _, rest = line.rpartition(": ")
            fields = rest.split()
            if len(fields) < 2:
                continue
            member = head[len(path) + 1:-1] if head.startswith(path + "[") else None
            obj = objects.setdefault((path, member), ObjectFile(path, member))
            obj.defined.add(fields[0])
            if fields[1] in "TDBRGS":
                obj.strong.add(fields[0])
    return list(objects.values())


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


def _dynamic_part(path):
    """The dynamic symbols of the 64-bit little-endian ELF file `path` as (name, value, defined),
    and its dynamic relocations as {offset: ("symbol", name) for a word that holds a symbol's
    address, ("address", address) for one that holds an address of its own}."""
    with open(path, "rb") as file:
        data = file.read()
    sections = _elf_sections(data, path)

    def contents(section):
        return data[section[4]:section[4] + section[5]]

    symbols = []
    for section in sections:
        if section[1] == 11:  # SHT_DYNSYM
            names = contents(sections[section[6]])
            table = contents(section)
            for at in range(0, len(table), 24):
                name, _, _, index, value, _ = struct.unpack_from("<IBBHQQ", table, at)
                text = names[name:names.index(b"\0", name)].decode()
                symbols.append((text, value, index != 0))
    relocations = {}
    for section in sections:
        if section[1] == 4 and sections[section[6]][1] == 11:  # SHT_RELA on the dynamic symbols
            table = contents(section)
            for at in range(0, len(table), 24):
                offset, info, addend = struct.unpack_from("<QQq", table, at)
                kind, symbol = info & 0xFFFFFFFF, info >> 32
                if kind == 1 and symbol:  # R_X86_64_64
                    relocations[offset] = ("symbol", symbols[symbol][0])
                elif kind == 8:  # R_X86_64_RELATIVE
                    relocations[offset] = ("address", addend)
    return symbols, relocations


class ToolkitClasses:
    """The classes of shared libraries, with their bases, read from the type information the
    libraries export: a class's typeinfo object points at its bases' (Itanium C++ ABI), and the
    dynamic linker's relocations say where. Read from the ELF files themselves: readelf would
    print some hundred thousand relocations."""

    def __init__(self, libraries):
        # Mangled typeinfo name: (library, address).
        self.named = {}
        # Library: {offset: ("symbol", name) or ("address", address)}.
        self.relocations = {}
        for library in libraries:
            symbols, relocations = _dynamic_part(library)
            for name, value, defined in symbols:
                if defined and name.startswith("_ZTI"):
                    self.named[name] = (library, value)
            self.relocations[library] = relocations
        self._derived = {}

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
        if root not in self._derived:
            mangled = {name: node for name, node in self.named.items()}
            names = demangle(mangled)
            by_name = {names[m].removeprefix("typeinfo for "): node for m, node in mangled.items()}
            start = by_name.get(root)
            found = {}

            def derives(node, seen):
                if node == start:
                    return True
                if node in found:
                    return found[node]
                result = any(derives(base, seen | {node}) for base in self.bases(node)
                             if base not in seen)
                found[node] = result
                return result

            self._derived[root] = {name for name, node in by_name.items()
                                   if start and derives(node, frozenset())}
        return self._derived[root]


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


def line_of(text, at):
    return text.count("\n", 0, at) + 1
