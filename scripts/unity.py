#!/usr/bin/env python3
"""Checks that the sources compiled together in unity units cannot collide.

The build compiles each library's sources a few files per unit. Two files of
one target that both define a name with internal linkage (in an anonymous
namespace, static, a namespace-scope const or constexpr variable, or a type
or alias local to the file) then meet in one unit: the same signature fails
with "redefinition of", and a different one turns into an overload, so that
one file may silently call the other's function. Which files share a unit
shifts whenever a file is added, so this check looks at the whole target,
not at the current batches. Likewise a macro that one file defines and
leaves defined reaches the files after it.

Reads the list that cmake writes into the build folder (one "target<TAB>path"
line per file that joins the batches) and fails (exit 1) naming each
colliding name and its files. Remedies: rename one of them, or compile the
file alone (VANTOR_UNITY_ALONE in cmake/VantorBuild.cmake).

With --groups LISTING SIZE it instead puts each target's files into units of
at most SIZE files, no two colliding files in one (a name that one file
defines for itself and another uses counts as well), and prints
"target<TAB>path<TAB>unit" for each: cmake groups the test programs' files
this way, since they define fixtures and helpers freely. A macro such as
GoogleTest's TEST counts as defining what its first arguments name.
"""
import collections
import re
import sys

IDENT = re.compile(r"[A-Za-z_]\w*")
KEYWORDS = {
    "alignas", "auto", "bool", "char", "class", "const", "constexpr", "constinit",
    "consteval", "double", "enum", "explicit", "extern", "float", "friend", "inline",
    "int", "long", "mutable", "noexcept", "operator", "short", "signed", "static",
    "struct", "template", "thread_local", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "decltype", "requires", "override", "final",
}


# Comments, literals and preprocessor lines, found in one pass.
TOKENS = re.compile(
    r"(?P<directive>^[ \t]*#(?:[^\n\\]|\\.)*)"
    r"|(?P<line>//[^\n]*)"
    r"|(?P<block>/\*.*?(?:\*/|\Z))"
    r'|(?P<raw>\b(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")'
    r'|(?P<string>"(?:[^"\\\n]|\\.)*")'
    r"|(?P<char>(?<![\w])'(?:[^'\\\n]|\\.)*')",
    re.M | re.S)


def strip(text):
    """Comments, string and character literals removed (kept as ""), line
    structure kept; preprocessor lines returned apart."""
    directives = []

    def replace(m):
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        found = m.group(0)
        if kind == "directive":
            directives.append(found)
        keep = '""' if kind in ("raw", "string", "char") else ""
        return keep + "\n" * found.count("\n")

    return TOKENS.sub(replace, text), directives


def past_bracket(text, i, opening, closing):
    """The index after the bracket that closes one opened just before i, or
    None when text ends first."""
    depth = 1
    while i < len(text) and depth:
        depth += {opening: 1, closing: -1}.get(text[i], 0)
        i += 1
    return None if depth else i


def skip_template_heads(decl):
    """The declaration without its leading template<...> heads."""
    while True:
        m = re.match(r"\s*template\s*<", decl)
        if not m:
            return decl
        decl = decl[past_bracket(decl, m.end(), "<", ">") or len(decl):]


def declared(decl, body):
    """(name, kind, internal) for a namespace-scope declaration, or None.
    kind is "type", "function", "variable" or "using"; internal tells whether
    the name has internal linkage outside an anonymous namespace."""
    decl = re.sub(r"\[\[.*?\]\]", " ", skip_template_heads(decl)).strip()
    if not decl or re.match(r"(static_assert|friend|typedef\s+struct\b)", decl):
        return None
    m = MACRO_CALL.match(decl)
    if m:
        # A macro that defines something (GoogleTest's TEST, a matcher):
        # two uses collide only when they name the same thing.
        return macro_defines(m.group(1), m.group(2)), "macro", False
    m = re.match(r"using\s+namespace\b", decl)
    if m:
        return None
    m = re.match(r"using\s+(\w+)\s*=", decl)
    if m:
        return m.group(1), "type", False
    m = re.match(r"using\s+(?:typename\s+)?([\w:]+)\s*$", decl)
    if m:
        return m.group(1).split("::")[-1], "using", False
    m = re.match(r"typedef\b.*?(\w+)\s*$", decl, re.S)
    if m:
        return m.group(1), "type", False
    m = re.match(r"(?:(?:extern|static|inline|constexpr|const)\s+)*"
                 r"(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(\w+)\s*(?:final\s*)?"
                 r"(?::(?!:)[^(){}]*)?$", decl)
    if m:
        # A forward declaration defines nothing.
        return (m.group(1), "type", False) if body else None
    words = set(IDENT.findall(decl.split("(")[0].split("=")[0]))
    static = "static" in words
    # The name before the first parenthesis: a function, unless an
    # initializer or a brace came first.
    head = re.split(r"[=({\[]", decl, maxsplit=1)[0]
    stop = re.search(r"[=({\[]", decl)
    names = re.findall(r"(?:::\s*)?~?\w+", head)
    if not names:
        return None
    last = names[-1].strip()
    if last.startswith("::") or last.startswith("~") or "operator" in head:
        # A member defined out of its class, or an operator.
        return None
    if last in KEYWORDS or not IDENT.fullmatch(last):
        return None
    if stop and stop.group(0) == "(":
        # A function (a variable initialised in parentheses is rare here).
        return last, "function", static
    if "extern" in words:
        return None
    internal = static or "constexpr" in words or ("const" in words and "inline" not in words)
    return last, "variable", internal


# A macro used at namespace scope, by the convention that macros are
# written in capitals: its name and its arguments.
MACRO_CALL = re.compile(r"([A-Z][A-Z0-9_]*)\s*\((.*)\)\s*$", re.S)
# GoogleTest's macros whose first two arguments together name what they
# define (a test's class, a suite's instantiation).
TWO_NAMES = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P",
             "INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TYPED_TEST_SUITE_P"}


def macro_defines(macro, arguments):
    """What a macro used at namespace scope defines, as it is reported: the
    macro with the arguments that make the defined name."""
    args = [a.strip() for a in arguments.split(",")]
    kept = args[:2] if macro in TWO_NAMES else args[:1]
    return f"{macro}({', '.join(kept)})"


SIGNIFICANT = re.compile(r"[{};()]")


def definitions(text):
    """Names defined at namespace scope: (namespace path, name, kind, in an
    anonymous namespace or of internal linkage)."""
    found = []
    stack = []  # ("ns", name or "" or None) or ("block", None)
    decl_start = 0
    pending_type = False
    pos, n = 0, len(text)
    while True:
        m = SIGNIFICANT.search(text, pos)
        if not m:
            return found
        i, c = m.start(), m.group(0)
        at_ns = all(kind == "ns" for kind, _ in stack)
        pos = i + 1
        if c == "{":
            if at_ns:
                decl = leading_macros(text[decl_start:i], stack, found)
                ns = re.match(r"\s*(inline\s+)?namespace\s*([\w:]*)\s*$", decl)
                if ns:
                    stack.append(("ns", ns.group(2)))
                elif re.match(r'\s*extern\s*""\s*$', decl):
                    stack.append(("ns", None))
                else:
                    d = declared(decl, True)
                    if d:
                        found.append((path_of(stack), d[0], d[1], d[2] or in_anon(stack)))
                    pending_type = bool(d) and d[1] == "type"
                    stack.append(("block", None))
            else:
                stack.append(("block", None))
            decl_start = pos
        elif c == "}":
            if stack:
                stack.pop()
            # After a class body, its declarators run on to the ";"; after a
            # function body or a namespace, a new declaration starts.
            if pending_type and all(kind == "ns" for kind, _ in stack):
                pending_type = False
                k = text.find(";", pos)
                pos = n if k < 0 else k + 1
            decl_start = pos
        elif c == ";":
            if at_ns:
                d = declared(leading_macros(text[decl_start:i], stack, found), False)
                if d and d[1] in ("variable", "type", "using"):
                    found.append((path_of(stack), d[0], d[1], d[2] or in_anon(stack)))
            decl_start = pos
        elif c == "(" and at_ns:
            # Parentheses (a parameter list, a lambda's) hold no declarations
            # of the namespace; skip them whole, braces inside included.
            depth = 1
            while depth:
                p = text.find(")", pos)
                q = text.find("(", pos)
                if p < 0:
                    return found
                if 0 <= q < p:
                    depth += 1
                    pos = q + 1
                else:
                    depth -= 1
                    pos = p + 1


def leading_macros(decl, stack, found):
    """decl without the macros used before it on lines of their own (which
    need no semicolon), each added to found as what it defines."""
    while True:
        m = re.match(r"\s*([A-Z][A-Z0-9_]*)\s*\(", decl)
        if not m:
            return decl
        i = past_bracket(decl, m.end(), "(", ")")
        rest = decl[i:] if i else ""
        if not re.match(r"[ \t]*\n", rest) or not rest.strip():
            return decl
        found.append((path_of(stack), macro_defines(m.group(1), decl[m.end():i - 1]), "macro",
                      False))
        decl = rest


def path_of(stack):
    return "::".join(name for kind, name in stack if kind == "ns" and name)


def in_anon(stack):
    return any(kind == "ns" and name == "" for kind, name in stack)


def macros_left(directives):
    """Macros a file defines and does not undefine after."""
    defined = {}
    for line in directives:
        m = re.match(r"#\s*(define|undef)\s+(\w+)", line)
        if m:
            if m.group(1) == "define":
                defined[m.group(2)] = True
            else:
                defined.pop(m.group(2), None)
    return set(defined)


def collisions(target, paths, uses=False):
    """Each collision among the files of one target: (what, the files).
    With uses, also a name one file defines for itself and another file
    merely uses: in one unit the use may reach the definition instead of
    the name it meant (another namespace's, brought in by a using-directive
    or found through its arguments)."""
    names = collections.defaultdict(lambda: collections.defaultdict(set))
    macros = {}
    words = {}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            code, directives = strip(f.read())
        for ns, name, kind, internal in definitions(code):
            if kind in ("type", "macro", "using") or internal:
                names[(ns, name)][path].add(kind)
        macros[path] = macros_left(directives)
        words[path] = set(IDENT.findall(code)) | set(IDENT.findall(" ".join(directives)))
    found = []
    for (ns, name), files in sorted(names.items()):
        if len(files) < 2:
            continue
        # The same using-declaration in several files is harmless.
        if all(kinds == {"using"} for kinds in files.values()):
            continue
        shown = f"{ns}::{name}" if ns else name
        found.append((f"{target}: {shown} is defined in " + ", ".join(sorted(files)),
                      set(files)))
    for (ns, name), files in sorted(names.items()):
        if not uses or any(kinds <= {"using", "macro"} for kinds in files.values()):
            continue
        users = sorted(p for p in paths if p not in files and name in words[p])
        if users:
            found.append((f"{target}: {name} of {', '.join(sorted(files))} is used in "
                          + ", ".join(users), set(files) | set(users)))
    for path, left in sorted(macros.items()):
        for macro in sorted(left):
            users = sorted(p for p in paths if p != path and macro in words[p])
            if users:
                found.append((f"{target}: macro {macro} of {path} stays defined for "
                              + ", ".join(users), {path, *users}))
    return found


def groups(paths, found, size):
    """The files of one target in units of at most size files, no two files
    of a collision in one unit: each file joins the first unit that has room
    and nothing it collides with, those that collide with the most files
    first, while every unit still has room for them."""
    apart = collections.defaultdict(set)
    for _, files in found:
        for path in files:
            apart[path] |= files - {path}
    units = []
    for path in sorted(paths, key=lambda path: (-len(apart[path]), path)):
        for unit in units:
            if len(unit) < size and not apart[path] & unit:
                unit.add(path)
                break
        else:
            units.append({path})
    return {path: i for i, unit in enumerate(units) for path in unit}


def read_listing(name):
    targets = collections.defaultdict(list)
    with open(name, encoding="utf-8") as listing:
        for line in listing:
            if line.strip():
                target, path = line.rstrip("\n").split("\t")
                targets[target].append(path)
    return targets


def main(argv):
    if len(argv) == 4 and argv[1] == "--groups":
        # Prints "target<TAB>path<TAB>unit" for every file, for cmake to
        # build each unit (UNITY_GROUP) of files that may share one.
        for target, paths in sorted(read_listing(argv[2]).items()):
            found = collisions(target, paths, uses=True)
            for path, unit in sorted(groups(paths, found, int(argv[3])).items()):
                print(f"{target}\t{path}\t{unit}")
        return 0
    if len(argv) != 2:
        print("usage: unity.py BUILD/vantor_unity_sources.txt\n"
              "       unity.py --groups LISTING SIZE", file=sys.stderr)
        return 2
    faults = []
    for target, paths in sorted(read_listing(argv[1]).items()):
        faults += [what for what, _ in collisions(target, paths)]
    if faults:
        print("Files that share unity units define the same names (rename one, or list the "
              "file in VANTOR_UNITY_ALONE in cmake/VantorBuild.cmake):", file=sys.stderr)
        for fault in faults:
            print("  " + fault, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
