"""Collects the program's translation keys and their English texts from its C++ sources.

Every text of the program is asked for as localize(key, default): directly, or through
wrappers whose parameters end up in that call (LocalText(key, default), Localize(default, key),
a helper that takes a key and a text), or from tables of structures whose fields a loop passes
on. The collector follows these routes: a call's key and default are expressions over string
literals, the calling function's parameters and structure fields; parameters are bound at the
function's call sites, fields at the rows of the tables of that structure. What cannot be bound
to literals is reported, and so is a key-like literal that no route reaches, so that a new way
of asking for texts fails loudly instead of leaving texts out of the language files.
"""
import os
import re
from collections import OrderedDict

# ---------------------------------------------------------------------------------------------
# Tokens

_TOKEN = re.compile(
    r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<pre>^[ \t]*\#[^\n]*(?:\\\n[^\n]*)*)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<id>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<num>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<punct>::|->|\+\+|--|<<=|>>=|<=>|&&|\|\||[-+*/%&|^!=<>]=|<<|>>|\.\.\.|.)
    """,
    re.VERBOSE | re.DOTALL | re.MULTILINE,
)

_ESCAPES = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "?": 63, "a": 7,
            "b": 8, "f": 12, "v": 11}


def _unescape(body):
    """The bytes of a narrow literal's body (UTF-8 source), escapes resolved."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif e in "uU":
            n = 4 if e == "u" else 8
            out += chr(int(body[i + 2:i + 2 + n], 16)).encode("utf-8")
            i += 2 + n
        else:
            out.append(_ESCAPES[e])
            i += 2
    return bytes(out)


class Token:
    __slots__ = ("kind", "value", "line", "match")

    def __init__(self, kind, value, line):
        self.kind = kind
        self.value = value
        self.line = line
        self.match = -1

    def __repr__(self):
        return f"{self.kind}:{self.value!r}"


def tokenize(text):
    """Identifiers, punctuation and string literals (adjacent literals joined, as text)."""
    tokens = []
    line = 1
    for m in _TOKEN.finditer(text):
        kind = m.lastgroup
        if kind == "delim" or kind == "rawbody":
            kind = "raw"
        value = m.group(0)
        if kind in ("ws", "comment", "pre"):
            pass
        elif kind in ("str", "raw"):
            if kind == "raw":
                data = m.group("rawbody").encode("utf-8")
            else:
                data = _unescape(value[value.index('"') + 1:-1])
            if tokens and tokens[-1].kind == "str":
                tokens[-1].value += data
            else:
                tokens.append(Token("str", data, line))
        elif kind == "chr":
            tokens.append(Token("chr", value, line))
        elif kind in ("id", "num"):
            tokens.append(Token(kind, value, line))
        else:
            tokens.append(Token("punct", value, line))
        line += value.count("\n")
    # Byte strings (a file signature, say) are no texts; they decode lossily.
    for t in tokens:
        if t.kind == "str":
            t.value = t.value.decode("utf-8", errors="replace")
    # Matching brackets.
    stack = []
    pairs = {")": "(", "]": "[", "}": "{"}
    for i, t in enumerate(tokens):
        if t.kind != "punct":
            continue
        if t.value in "([{":
            stack.append(i)
        elif t.value in pairs:
            while stack and tokens[stack[-1]].value != pairs[t.value]:
                stack.pop()
            if stack:
                j = stack.pop()
                tokens[j].match = i
                t.match = j
    return tokens


# ---------------------------------------------------------------------------------------------
# Expressions: a concatenation of terms ("lit", text), ("param", index), ("field", name),
# ("unknown", description).

_CONTROL = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
            "static_assert", "defined", "noexcept"}
_TRAILING = {"const", "override", "noexcept", "final", "mutable", "volatile"}


class SourceFile:
    def __init__(self, path, text):
        self.path = path
        self.tokens = tokenize(text)
        self.header = path.endswith(".h")

    def is_punct(self, i, value):
        return 0 <= i < len(self.tokens) and self.tokens[i].kind == "punct" \
            and self.tokens[i].value == value

    def split_args(self, open_index):
        """The arguments of the group opened at `open_index`, as (first, end) token ranges."""
        close = self.tokens[open_index].match
        args = []
        start = open_index + 1
        i = start
        while i < close:
            t = self.tokens[i]
            if t.kind == "punct" and t.value in "([{" and t.match > i:
                i = t.match + 1
                continue
            if t.kind == "punct" and t.value == "<":
                # A template argument list such as std::map<int, int>: skip it when it closes
                # before the next comma at this level would end an argument anyway.
                j, depth = i, 0
                while j < close:
                    v = self.tokens[j]
                    if v.kind == "punct" and v.value in "([{" and v.match > j:
                        j = v.match
                    elif v.kind == "punct" and v.value == "<":
                        depth += 1
                    elif v.kind == "punct" and v.value == ">":
                        depth -= 1
                        if depth == 0:
                            break
                    elif v.kind == "punct" and v.value in (";", "&&", "||"):
                        break
                    j += 1
                if depth == 0 and j < close and i > start and self.tokens[i - 1].kind == "id":
                    i = j + 1
                    continue
            if t.kind == "punct" and t.value == ",":
                args.append((start, i))
                start = i + 1
            i += 1
        if start < close:
            args.append((start, close))
        return args

    def enclosing_function(self, index):
        """(name, parameter names, is qualified, body open index) of the innermost function or
        lambda around `index`; None at namespace or class level."""
        i = index
        while True:
            # The innermost "{" that opens before `index` and closes after it.
            j = i - 1
            while j >= 0:
                t = self.tokens[j]
                if t.kind == "punct" and t.value == "}" and t.match >= 0:
                    j = t.match - 1
                    continue
                if t.kind == "punct" and t.value == "{" and t.match > index:
                    break
                j -= 1
            if j < 0:
                return None
            k = j - 1
            while k >= 0 and self.tokens[k].kind == "id" and self.tokens[k].value in _TRAILING:
                k -= 1
            # A trailing return type "-> T".
            m = k
            while m >= 0 and not (self.is_punct(m, ")") or self.is_punct(m, "->")) \
                    and self.tokens[m].kind in ("id", "punct") and j - m < 8 \
                    and not self.is_punct(m, ";") and not self.is_punct(m, "{") \
                    and not self.is_punct(m, "}"):
                m -= 1
            if self.is_punct(m, "->"):
                k = m - 1
                while k >= 0 and self.tokens[k].kind == "id" and self.tokens[k].value in _TRAILING:
                    k -= 1
            if self.is_punct(k, ")"):
                open_paren = self.tokens[k].match
                before = open_paren - 1
                name_token = self.tokens[before] if before >= 0 else None
                if name_token is not None and name_token.kind == "punct" \
                        and name_token.value == "]":
                    # A lambda: named by the variable it is assigned to.
                    lb = name_token.match - 1
                    name = None
                    if self.is_punct(lb, "=") and self.tokens[lb - 1].kind == "id":
                        name = self.tokens[lb - 1].value
                    return (name, self.param_names(open_paren), False, j)
                if name_token is not None and name_token.kind == "id" \
                        and name_token.value not in _CONTROL:
                    qualified = self.is_punct(before - 1, "::")
                    return (name_token.value, self.param_names(open_paren), qualified, j)
            i = j

    def param_names(self, open_paren):
        names = []
        for first, end in self.split_args(open_paren):
            stop = end
            for p in range(first, end):
                if self.is_punct(p, "="):
                    stop = p
                    break
            ident = None
            for p in range(first, stop):
                t = self.tokens[p]
                if t.kind == "punct" and t.value in "([{" and t.match > p:
                    break
                if t.kind == "id":
                    ident = t.value
            names.append(ident)
        return names


class Expr:
    """A concatenation of terms."""

    def __init__(self, terms):
        self.terms = tuple(terms)

    def literal(self):
        if all(t[0] == "lit" for t in self.terms):
            return "".join(t[1] for t in self.terms)
        return None

    def __repr__(self):
        return "+".join(f"{k}:{v}" for k, v in self.terms)


_WRAPPER_TAIL = {"c_str", "data", "ToStdString", "utf8_string", "mb_str", "wc_str"}


def parse_expr(src, first, end, params, aliases):
    """The expression of tokens [first, end) over literals, parameters and fields."""
    toks = src.tokens
    # Strip wrapping parentheses and a trailing ".c_str()" and the like.
    changed = True
    while changed and first < end:
        changed = False
        if src.is_punct(first, "(") and toks[first].match == end - 1:
            first, end = first + 1, end - 1
            changed = True
            continue
        if end - first >= 4 and src.is_punct(end - 1, ")") and src.is_punct(end - 2, "(") \
                and toks[end - 3].kind == "id" and toks[end - 3].value in _WRAPPER_TAIL \
                and (src.is_punct(end - 4, ".") or src.is_punct(end - 4, "->")):
            end -= 4
            changed = True
            continue
        # A one-argument wrapper call: name(inner), ns::name(inner), Type::name(inner).
        k = first
        while k + 1 < end and toks[k].kind == "id" and src.is_punct(k + 1, "::"):
            k += 2
        if k < end and toks[k].kind == "id" and src.is_punct(k + 1, "(") \
                and toks[k + 1].match == end - 1 and toks[k].value not in ("localize",):
            args = src.split_args(k + 1)
            if len(args) == 1:
                first, end = args[0]
                changed = True
    # Concatenation at the top level.
    terms = []
    start = first
    i = first
    pieces = []
    while i < end:
        t = toks[i]
        if t.kind == "punct" and t.value in "([{" and t.match > i:
            i = t.match + 1
            continue
        if t.kind == "punct" and t.value == "+":
            pieces.append((start, i))
            start = i + 1
        i += 1
    pieces.append((start, end))
    if len(pieces) > 1:
        for a, b in pieces:
            terms.extend(parse_expr(src, a, b, params, aliases).terms)
        return Expr(terms)
    if end - first == 1:
        t = toks[first]
        if t.kind == "str":
            return Expr([("lit", t.value)])
        if t.kind == "id":
            if t.value in params:
                return Expr([("param", params.index(t.value))])
            if t.value in aliases:
                return aliases[t.value]
    # A field: ... . name or ... -> name at the end.
    if end - first >= 3 and toks[end - 1].kind == "id" \
            and (src.is_punct(end - 2, ".") or src.is_punct(end - 2, "->")):
        return Expr([("field", toks[end - 1].value)])
    text = " ".join(str(toks[p].value) for p in range(first, end))
    return Expr([("unknown", text)])


def local_aliases(src, body_open, params):
    """Locals of a function body that copy a parameter: "std::string prefix(keyPrefix);" or
    "auto prefix = keyPrefix;"."""
    aliases = {}
    toks = src.tokens
    close = toks[body_open].match
    for i in range(body_open + 1, close - 3):
        if toks[i].kind == "id" and src.is_punct(i + 1, "(") \
                and toks[i + 2].kind == "id" and toks[i + 2].value in params \
                and src.is_punct(i + 3, ")") and src.is_punct(i + 4, ";") \
                and i > 0 and toks[i - 1].kind in ("id", "punct") \
                and (toks[i - 1].kind == "id" or toks[i - 1].value in (">", "*", "&")):
            aliases[toks[i].value] = Expr([("param", params.index(toks[i + 2].value))])
        if toks[i].kind == "id" and src.is_punct(i + 1, "=") \
                and toks[i + 2].kind == "id" and toks[i + 2].value in params \
                and src.is_punct(i + 3, ";") and i > 0 and toks[i - 1].kind == "id":
            aliases[toks[i].value] = Expr([("param", params.index(toks[i + 2].value))])
    return aliases


# ---------------------------------------------------------------------------------------------
# Structures and their tables


def struct_fields(src):
    """{struct name or body index: [field names]} of the file's structures and classes."""
    toks = src.tokens
    found = {}
    for i, t in enumerate(toks):
        if t.kind != "id" or t.value not in ("struct", "class"):
            continue
        j = i + 1
        name = None
        if j < len(toks) and toks[j].kind == "id":
            name = toks[j].value
            j += 1
        while j < len(toks) and not src.is_punct(j, "{") and not src.is_punct(j, ";") \
                and not src.is_punct(j, "(") and not src.is_punct(j, ")") \
                and not src.is_punct(j, ","):
            j += 1
        if not src.is_punct(j, "{"):
            continue
        close = toks[j].match
        fields = []
        start = j + 1
        k = start
        while k < close:
            v = toks[k]
            if v.kind == "punct" and v.value in "([{" and v.match > k:
                if v.value in "({":
                    # A method or a nested type: skip the declaration.
                    end = v.match + 1
                    while end < close and not src.is_punct(end, ";") \
                            and not (src.is_punct(end, "{") and toks[end].match > end):
                        end += 1
                    if src.is_punct(end, "{"):
                        end = toks[end].match
                    k = end + 1
                    start = k
                    fields_pending = False
                    continue
                k = v.match + 1
                continue
            if v.kind == "punct" and v.value in (";", ","):
                ident = None
                for p in range(start, k):
                    if src.is_punct(p, "=") or src.is_punct(p, "["):
                        break
                    if toks[p].kind == "id" and toks[p].value not in (
                            "public", "private", "protected"):
                        ident = toks[p].value
                if ident is not None and not any(src.is_punct(p, ":") for p in range(start, k)
                                                 if not src.is_punct(p, "::")):
                    fields.append(ident)
                elif ident is not None:
                    fields.append(ident)
                if v.value == ";":
                    start = k + 1
                else:
                    # "const char *a, *b;": the next declarator shares the type.
                    start = k + 1
            if v.kind == "punct" and v.value == ":" and k > start and toks[k - 1].kind == "id" \
                    and toks[k - 1].value in ("public", "private", "protected"):
                start = k + 1
            k += 1
        found[name if name else j] = fields
    return found


# ---------------------------------------------------------------------------------------------
# The collection


class Problem(Exception):
    pass


KEY_LITERAL = re.compile(r"^(slx|tovu|freedb|id3tag|tinet|wxutil)\.[A-Za-z][^\s]*[^.]$")
NOT_KEYS = {"slx.xrc"}


class Collector:
    def __init__(self, files):
        self.files = files
        self.structs = {f.path: struct_fields(f) for f in files}
        self.identifiers = {f.path: {t.value for t in f.tokens if t.kind == "id"} for f in files}
        self._rows = {}
        # function name -> [(key expr, default expr, global)] over the function's parameters
        self.mappings = {"localize": [(Expr([("param", 0)]), Expr([("param", 1)]), True)]}
        # A function defined without qualification in a source file is called from other
        # files only when the header of the same name declares it.
        self.paths = {f.path: f for f in files}
        self.keys = OrderedDict()  # key -> (text, where)
        self.unresolved = []
        self.conflicts = []

    def add_key(self, key, text, where):
        old = self.keys.get(key)
        if old is not None and old[0] != text:
            self.conflicts.append(f"{where}: key {key!r} has the text {text!r}, "
                                  f"but {old[1]} gives it {old[0]!r}")
        if old is None:
            self.keys[key] = (text, where)

    def calls(self, name):
        """Every call of `name` in the sources: (file, index of the name token)."""
        for f in self.files:
            toks = f.tokens
            for i, t in enumerate(toks):
                if t.kind == "id" and t.value == name and f.is_punct(i + 1, "(") \
                        and not self.is_definition(f, i):
                    yield f, i

    @staticmethod
    def is_definition(f, i):
        close = f.tokens[i + 1].match
        k = close + 1
        while k < len(f.tokens) and f.tokens[k].kind == "id" and f.tokens[k].value in _TRAILING:
            k += 1
        if f.is_punct(k, "=") and k + 1 < len(f.tokens) \
                and f.tokens[k + 1].value in ("0", "default", "delete"):
            return True
        if f.is_punct(k, "{") or f.is_punct(k, ";") and i > 0 and f.tokens[i - 1].kind == "id" \
                and f.tokens[i - 1].value not in ("return", "throw", "else", "new"):
            # "Type name(args) {" or a declaration "Type name(args);" (a call statement has no
            # type before the name).
            prev = f.tokens[i - 1] if i > 0 else None
            if prev is not None and (prev.kind == "id" and prev.value not in (
                    "return", "throw", "else", "new", "case", "co_return")
                    or prev.kind == "punct" and prev.value in ("::", "*", "&", "~", ">")):
                if prev.kind == "punct" and prev.value == "::":
                    return f.is_punct(k, "{")
                return True
        return False

    def run(self):
        done = set()
        pending = ["localize"]
        while pending:
            name = pending.pop()
            for f, i in list(self.calls(name)):
                for mapping in list(self.mappings.get(name, [])):
                    marker = (f.path, i, name, repr(mapping))
                    if marker in done:
                        continue
                    done.add(marker)
                    new = self.evaluate_call(f, i, mapping)
                    if new:
                        pending.append(new)
        self.genre_names()
        return self.keys

    def evaluate_call(self, f, i, mapping):
        key_expr, text_expr = mapping[0], mapping[1]
        scope = mapping[3] if len(mapping) > 3 else None
        if scope is not None and scope != f.path:
            return None
        args = f.split_args(i + 1)
        where = f"{f.path}:{f.tokens[i].line}"
        func = f.enclosing_function(i)
        params = func[1] if func else []
        aliases = local_aliases(f, func[3], params) if func else {}

        def substitute(expr):
            terms = []
            for kind, value in expr.terms:
                if kind == "param":
                    if value >= len(args):
                        return None
                    a, b = args[value]
                    terms.extend(parse_expr(f, a, b, params, aliases).terms)
                else:
                    terms.append((kind, value))
            return Expr(terms)

        key = substitute(key_expr)
        text = substitute(text_expr)
        if key is None or text is None:
            return None
        # A lookup without a default (the localizers themselves) asks for no text.
        if any(kind == "unknown" and value.replace(" ", "").endswith("nullString()")
               for kind, value in text.terms):
            return None
        kinds = {t[0] for t in key.terms + text.terms}
        if kinds <= {"lit"}:
            self.add_key(key.literal(), text.literal(), where)
            return None
        if "unknown" in kinds:
            self.unresolved.append((where, key, text))
            return None
        if "param" in kinds and "field" not in kinds:
            name = func[0] if func else None
            if not name:
                self.unresolved.append((where, key, text))
                return None
            header = self.paths.get(f.path[:-4] + ".h") if f.path.endswith(".cpp") else None
            is_global = func[2] or f.header or (
                header is not None and name in self.identifiers[header.path])
            entry = (key, text, is_global) if is_global else (key, text, False, f.path)
            known = self.mappings.setdefault(name, [])
            if all(repr(e) != repr(entry) for e in known):
                known.append(entry)
                return name
            return None
        if "field" in kinds and "param" not in kinds:
            self.resolve_fields(f, key, text, where)
            return None
        self.unresolved.append((where, key, text))
        return None

    def resolve_fields(self, f, key, text, where):
        """Binds the fields at every brace row laid out like a structure that has them: the
        structure's own tables, braced temporaries and initialiser lists alike. A row counts
        when its key comes out key-like; rows without a key there (separators) are passed."""
        names = {v for k, v in key.terms + text.terms if k == "field"}
        layouts = []
        for path, structs in self.structs.items():
            for name, fields in structs.items():
                if names <= set(fields) and (path == f.path or isinstance(name, str)):
                    layouts.append((path, name, fields))
        found = False
        for path, name, fields in layouts:
            for g in self.files:
                if g.path != path and g.path != f.path and not (
                        isinstance(name, str) and name in self.identifiers[g.path]):
                    continue
                for args, line in self.brace_rows(g):
                    if len(args) > len(fields):
                        continue
                    values = {}
                    for field in names:
                        index = fields.index(field)
                        value = None
                        if index < len(args):
                            value = parse_expr(g, args[index][0], args[index][1], [], {}).literal()
                        if value is None:
                            values = None
                            break
                        values[field] = value
                    if values is None:
                        continue
                    k = "".join(v if kind == "lit" else values[v] for kind, v in key.terms)
                    if not KEY_LITERAL.match(k):
                        continue
                    t = "".join(v if kind == "lit" else values[v] for kind, v in text.terms)
                    found = True
                    self.add_key(k, t, f"{g.path}:{line}")
        if not found:
            self.unresolved.append((where, key, text))

    def brace_rows(self, f):
        rows = self._rows.get(f.path)
        if rows is None:
            rows = []
            for i, t in enumerate(f.tokens):
                if t.kind == "punct" and t.value == "{" and t.match > i:
                    args = f.split_args(i)
                    if args and any(f.tokens[a].kind == "str" for a, b in args if b - a == 1):
                        rows.append((args, t.line))
            self._rows[f.path] = rows
        return rows

    def genre_names(self):
        """The music genres: each published name, under the key made of "id3tag.MusicGenre."
        and the name without blanks and hyphens, unless a row of the spellings table gives the
        genre's display name and key."""
        f = self.paths.get("app/disc/CMusicGenreList.cpp")
        if f is None:
            return
        calls = [u for u in self.unresolved if u[0].startswith(f.path + ":")]
        if not calls:
            return
        toks = f.tokens
        names = None
        prefix = None
        for i, t in enumerate(toks):
            if t.kind == "id" and t.value == "kPublishedNames" and names is None:
                j = i + 1
                while j < len(toks) and not f.is_punct(j, "{") and not f.is_punct(j, ";"):
                    j += 1
                if f.is_punct(j, "{"):
                    names = [toks[a].value for a, b in f.split_args(j)]
            if t.kind == "str" and t.value.endswith("MusicGenre."):
                prefix = t.value
        fields = self.structs[f.path].get("Spellings")
        if not names or not prefix or not fields:
            raise Problem(f"{f.path}: the genre tables are not where the collector looks")
        spelled = {}
        for args, line in self.brace_rows(f):
            if len(args) == len(fields) and args[0][1] - args[0][0] == 1 \
                    and toks[args[0][0]].kind == "num":
                values = [parse_expr(f, a, b, [], {}).literal() for a, b in args]
                spelled[int(toks[args[0][0]].value)] = (
                    values[fields.index("displayName")], values[fields.index("key")], line)
        for number, name in enumerate(names):
            text, key, line = spelled.get(
                number, (name, prefix + name.replace(" ", "").replace("-", ""), toks[0].line))
            self.add_key(key, text, f"{f.path}:{line}")
        for call in calls:
            self.unresolved.remove(call)

    def stray_key_literals(self):
        """Key-like literals that no route reached."""
        stray = []
        for f in self.files:
            for t in f.tokens:
                if t.kind == "str" and KEY_LITERAL.match(t.value) and t.value not in NOT_KEYS \
                        and t.value not in self.keys:
                    stray.append(f"{f.path}:{t.line}: {t.value}")
        return stray


def read_sources(root, folders=("app", "framework")):
    files = []
    for folder in folders:
        for base, dirs, names in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(base, name)
                    with open(path, encoding="utf-8") as handle:
                        files.append(SourceFile(os.path.relpath(path, root), handle.read()))
    return files


# ---------------------------------------------------------------------------------------------
# Toolkit texts: the resource file's texts, which the toolkit translates as it loads them,
# the texts the sources hand to the locale manager's Translate, and the toolkit's own texts
# of the standard buttons and the help window.

# The standard buttons' labels as the toolkit asks for them (with and without mnemonic) and
# as GTK's stock items carry them ("_Open" becomes "&Open").
STOCK_TEXTS = [
    "&OK", "OK", "&Cancel", "Cancel", "&Yes", "Yes", "&No", "No", "&Help", "Help",
    "&Close", "Close", "&Apply", "Apply", "&Save", "Save", "Save &As...", "Save As...",
    "&Open", "&Open...", "Open...", "Save &As", "&Delete", "Delete", "&Undo", "Undo", "&Redo", "Redo",
    "Cu&t", "Cut", "&Copy", "Copy", "&Paste", "Paste", "Select &All", "Select All",
    "&Abort", "Abort", "&Print", "Print", "&Quit", "Quit", "&Stop", "Stop", "&Find", "Find",
]

# The names of the rich text control's operations, which the toolkit puts after "Undo" and
# "Redo" in the text editor's menu, and those two words as it asks for them.
RICH_TEXT_COMMAND_TEXTS = [
    "&Undo ", "&Redo ", "Can't &Undo ", "Unnamed command",
    "Insert Text", "Delete Text", "Change Style", "Change Properties", "Change List Style",
    "Change Object Style", "Renumber List", "Remove Bullet", "Insert Image", "Insert Object",
    "Insert Field", "Insert", "Replace", "Drag", "Merge", "Split", "Set Cell Style",
    "Table Properties", "Add Row", "Add Column", "Delete Row", "Delete Column",
]

# The help window's own texts.
HELP_WINDOW_TEXTS = [
    "Help: %s", "Contents", "Index", "Search", "Show all", "Case sensitive",
    "Whole words only", "Search in all books", "Show/hide navigation panel", "Go back",
    "Go forward", "Go one level up in document hierarchy", "Previous page", "Next page",
    "Print this page", "Display options dialog", "Add current page to bookmarks",
    "Remove current page from bookmarks", "(bookmarks)", "Show all items in index",
    "Display all index items that contain given substring. Search is case insensitive.",
    "Search contents of help book(s) for all occurrences of the text you typed above",
    "Searching...", "No matching page found yet", "Found %i matches", "%i of %u",
    "Help Browser Options", "Normal font:", "Fixed font:", "Font size:", "Preview:", "Done",
    # The index's counter in its other forms (all entries shown, entries found).
    "%u of %u", "%lu of %lu", "%d of %lu",
    "Help Topics", "Displays help as you browse the books on the left.",
    "Please choose the page to display:", "Help Printing",
]


# The toolkit's paper names, which the format editor lists (the toolkit asks for each
# translation as it hands a name out).
PAPER_NAMES = [
    "Letter, 8 1/2 x 11 in", "Legal, 8 1/2 x 14 in", "A4 sheet, 210 x 297 mm",
    "C sheet, 17 x 22 in", "D sheet, 22 x 34 in", "E sheet, 34 x 44 in",
    "Letter Small, 8 1/2 x 11 in", "Tabloid, 11 x 17 in", "Ledger, 17 x 11 in",
    "Statement, 5 1/2 x 8 1/2 in", "Executive, 7 1/4 x 10 1/2 in", "A3 sheet, 297 x 420 mm",
    "A4 small sheet, 210 x 297 mm", "A5 sheet, 148 x 210 mm", "B4 sheet, 250 x 354 mm",
    "B5 sheet, 182 x 257 millimeter", "Folio, 8 1/2 x 13 in", "Quarto, 215 x 275 mm",
    "10 x 14 in", "11 x 17 in", "Note, 8 1/2 x 11 in", "#9 Envelope, 3 7/8 x 8 7/8 in",
    "#10 Envelope, 4 1/8 x 9 1/2 in", "#11 Envelope, 4 1/2 x 10 3/8 in",
    "#12 Envelope, 4 3/4 x 11 in", "#14 Envelope, 5 x 11 1/2 in", "DL Envelope, 110 x 220 mm",
    "C5 Envelope, 162 x 229 mm", "C3 Envelope, 324 x 458 mm", "C4 Envelope, 229 x 324 mm",
    "C6 Envelope, 114 x 162 mm", "C65 Envelope, 114 x 229 mm", "B4 Envelope, 250 x 353 mm",
    "B5 Envelope, 176 x 250 mm", "B6 Envelope, 176 x 125 mm", "Italy Envelope, 110 x 230 mm",
    "Monarch Envelope, 3 7/8 x 7 1/2 in", "6 3/4 Envelope, 3 5/8 x 6 1/2 in",
    "US Std Fanfold, 14 7/8 x 11 in", "German Std Fanfold, 8 1/2 x 12 in",
    "German Legal Fanfold, 8 1/2 x 13 in", "B4 (ISO) 250 x 353 mm",
    "Japanese Postcard 100 x 148 mm", "9 x 11 in", "10 x 11 in", "15 x 11 in",
    "Envelope Invite 220 x 220 mm", "Letter Extra 9 1/2 x 12 in", "Legal Extra 9 1/2 x 15 in",
    "Tabloid Extra 11.69 x 18 in", "A4 Extra 9.27 x 12.69 in",
    "Letter Transverse 8 1/2 x 11 in", "A4 Transverse 210 x 297 mm",
    "Letter Extra Transverse 9.275 x 12 in", "SuperA/SuperA/A4 227 x 356 mm",
    "SuperB/SuperB/A3 305 x 487 mm", "Letter Plus 8 1/2 x 12.69 in", "A4 Plus 210 x 330 mm",
    "A5 Transverse 148 x 210 mm", "B5 (JIS) Transverse 182 x 257 mm", "A3 Extra 322 x 445 mm",
    "A5 Extra 174 x 235 mm", "B5 (ISO) Extra 201 x 276 mm", "A2 420 x 594 mm",
    "A3 Transverse 297 x 420 mm", "A3 Extra Transverse 322 x 445 mm",
    "Japanese Double Postcard 200 x 148 mm", "A6 105 x 148 mm", "Japanese Envelope Kaku #2",
    "Japanese Envelope Kaku #3", "Japanese Envelope Chou #3", "Japanese Envelope Chou #4",
    "Letter Rotated 11 x 8 1/2 in", "A3 Rotated 420 x 297 mm", "A4 Rotated 297 x 210 mm",
    "A5 Rotated 210 x 148 mm", "B4 (JIS) Rotated 364 x 257 mm", "B5 (JIS) Rotated 257 x 182 mm",
    "Japanese Postcard Rotated 148 x 100 mm", "Double Japanese Postcard Rotated 148 x 200 mm",
    "A6 Rotated 148 x 105 mm", "Japanese Envelope Kaku #2 Rotated",
    "Japanese Envelope Kaku #3 Rotated", "Japanese Envelope Chou #3 Rotated",
    "Japanese Envelope Chou #4 Rotated", "B6 (JIS) 128 x 182 mm",
    "B6 (JIS) Rotated 182 x 128 mm", "12 x 11 in", "Japanese Envelope You #4",
    "Japanese Envelope You #4 Rotated", "PRC 16K 146 x 215 mm", "PRC 32K 97 x 151 mm",
    "PRC 32K(Big) 97 x 151 mm", "PRC Envelope #1 102 x 165 mm", "PRC Envelope #2 102 x 176 mm",
    "PRC Envelope #3 125 x 176 mm", "PRC Envelope #4 110 x 208 mm",
    "PRC Envelope #5 110 x 220 mm", "PRC Envelope #6 120 x 230 mm",
    "PRC Envelope #7 160 x 230 mm", "PRC Envelope #8 120 x 309 mm",
    "PRC Envelope #9 229 x 324 mm", "PRC Envelope #10 324 x 458 mm", "PRC 16K Rotated",
    "PRC 32K Rotated", "PRC 32K(Big) Rotated", "PRC Envelope #1 Rotated 165 x 102 mm",
    "PRC Envelope #2 Rotated 176 x 102 mm", "PRC Envelope #3 Rotated 176 x 125 mm",
    "PRC Envelope #4 Rotated 208 x 110 mm", "PRC Envelope #5 Rotated 220 x 110 mm",
    "PRC Envelope #6 Rotated 230 x 120 mm", "PRC Envelope #7 Rotated 230 x 160 mm",
    "PRC Envelope #8 Rotated 309 x 120 mm", "PRC Envelope #9 Rotated 324 x 229 mm",
    "PRC Envelope #10 Rotated 458 x 324 mm", "A0 sheet, 841 x 1189 mm",
    "A1 sheet, 594 x 841 mm",
]

def xrc_text(raw):
    """A resource text as the toolkit shows it: "_" marks a mnemonic ("&"), "__" is "_",
    and backslash escapes are resolved."""
    out = []
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == "_":
            if i + 1 == len(raw) or raw[i + 1] == "_":
                out.append("_")
                i += 2
            else:
                out.append("&" + raw[i + 1])
                i += 2
            continue
        if c == "\\" and i + 1 < len(raw):
            e = raw[i + 1]
            out.append({"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(e, "\\" + e))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def resource_texts(path):
    """The translated texts of a resource file: labels, titles and tool tips."""
    import xml.etree.ElementTree as ET
    texts = []
    for element in ET.parse(path).iter():
        tag = element.tag.split("}")[-1]
        if tag in ("label", "title", "tooltip") and element.text and len(element) == 0 \
                and element.get("translate") != "0":
            text = xrc_text(element.text)
            if text.strip():
                texts.append(text)
    return texts


def translate_calls(files):
    """The literal texts passed to Translate("...")."""
    texts = []
    for f in files:
        toks = f.tokens
        for i, t in enumerate(toks):
            if t.kind == "id" and t.value == "Translate" and f.is_punct(i + 1, "(") \
                    and i + 3 < len(toks) and toks[i + 2].kind == "str" \
                    and f.is_punct(i + 3, ")"):
                texts.append((toks[i + 2].value, f"{f.path}:{t.line}"))
    return texts


def collect(root):
    """{key: English text} of every text of the program, in a stable order, and the list of
    problems that keep the collection from being complete or consistent."""
    files = read_sources(root)
    collector = Collector(files)
    collector.run()
    problems = [f"{where}: cannot follow the text {key!r} / {text!r}"
                for where, key, text in collector.unresolved]
    problems += [f"{where}: a key no route reaches" for where in collector.stray_key_literals()]
    # One key, one text: a language file cannot hold two.
    problems += collector.conflicts
    keys = {key: text for key, (text, where) in collector.keys.items()}
    toolkit = [text for text, where in translate_calls(files)]
    toolkit += resource_texts(os.path.join(root, "resources/skins/vantrel2009/slx.xrc"))
    toolkit += STOCK_TEXTS + RICH_TEXT_COMMAND_TEXTS + HELP_WINDOW_TEXTS + PAPER_NAMES
    for text in toolkit:
        keys.setdefault("id:" + text, text)
    return OrderedDict(sorted(keys.items())), problems
