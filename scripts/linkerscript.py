"""What a linker script names for a link to read (scripts/linkinputs.py): the files and
libraries of its INPUT, GROUP, AS_NEEDED and STARTUP commands, the folders of its SEARCH_DIR
and the scripts of its INCLUDE. The commands a script may hold beside them are those known to
name nothing the link reads (its output's format and machine, its entry, symbols kept); any
other (SECTIONS, MEMORY, an assignment, TARGET ...) may name an input or change how one is read,
and the script is refused naming it."""
import re

# Commands whose arguments name no input.
NO_INPUT = {"OUTPUT_FORMAT", "OUTPUT_ARCH", "ENTRY", "EXTERN"}
# Commands whose arguments are inputs: a file, "-lname" or "-l:file", AS_NEEDED(...) of them.
INPUTS = {"INPUT", "GROUP", "STARTUP"}

_TOKEN = re.compile(r'"[^"]*"|[(),;]|[^\s(),;"]+')
_COMMENT = re.compile(r"/\*.*?\*/", re.S)


class Refused(ValueError):
    """A script this reader does not read, and why."""


def read(path):
    """[("input", name) for each file or library the script at `path` names (as written: a
    path, "-lname" or "-l:file"), ("search", folder) for each SEARCH_DIR, ("include", name) for
    each INCLUDE], in their order. Raises OSError when the file cannot be read and Refused when
    it is no script this reader reads."""
    with open(path, "rb") as file:
        data = file.read()
    if b"\0" in data:
        raise Refused("neither an object, a library nor a linker script")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise Refused("neither an object, a library nor a linker script") from None
    if "/*" in _COMMENT.sub("", text):
        raise Refused("a linker script with a comment that does not end")
    tokens = _TOKEN.findall(_COMMENT.sub(" ", text))
    found, at = [], 0

    def arguments(start, command):
        """The words inside the brackets that open at `start`, nested AS_NEEDED lists read as
        inputs (for INPUT and GROUP); the index after the closing bracket."""
        if start >= len(tokens) or tokens[start] != "(":
            raise Refused(f"a linker script whose {command} is not followed by brackets")
        words, index, depth = [], start + 1, 1
        while index < len(tokens):
            token = tokens[index]
            index += 1
            if token == ")":
                depth -= 1
                if depth == 0:
                    return words, index
            elif token == "(":
                if not words or words[-1] != "AS_NEEDED" or command not in ("INPUT", "GROUP"):
                    raise Refused(f"a linker script whose {command} holds brackets it does not "
                                  "know")
                words.pop()
                depth += 1
            elif token != ",":
                words.append(token.strip('"'))
        raise Refused(f"a linker script whose {command} does not end")

    while at < len(tokens):
        command = tokens[at]
        if command == ";":
            at += 1
        elif command == "INCLUDE" and at + 1 < len(tokens):
            found.append(("include", tokens[at + 1].strip('"')))
            at += 2
        elif command in INPUTS or command == "SEARCH_DIR" or command in NO_INPUT:
            words, at = arguments(at + 1, command)
            if command == "SEARCH_DIR":
                found += [("search", word) for word in words]
            elif command in INPUTS:
                found += [("input", word) for word in words]
        else:
            raise Refused(f"a linker script with a command the checks do not read ({command}), "
                          "which may name an input")
    return found
