#!/usr/bin/env python3
"""Writes a synthetic tree of prototype sources (".li" files) for benchmarking.

The tree looks like a real code base: one prototype per file, nested folders
of about 50 files, a forest of inheritance trees (about 5% roots, up to 8
levels, fan-outs from 1 to 30, some second parents, some parents that are not
in the tree), attributes and methods with keyword arguments, code bodies,
comments and string literals.  The same class graph can be written as a
Graphviz DOT file (record nodes, child-to-parent edges) so that a general
graph-layout tool can be timed on the same input.

Shapes:
  normal  the code-base-like forest described above (--size prototypes)
  chain   one inheritance chain of --size prototypes, the files spread over
          the folders in random order, so the walk meets the generations
          shuffled
  self    --size prototypes that each name themselves as their only parent
  fan     one parent with --size children

The output depends only on the arguments (same seed, same bytes).  Uses the
standard library only.
"""

import argparse
import os
import random
import sys

# Words for prototype, slot and folder names.  None begins with a section name
# ("header", "inherit", "public", "private") or contains "section" or "name",
# so that no generated word is taken for a section keyword or the header's
# name slot.
WORDS = [
    "widget", "item", "list", "array", "buffer", "stream", "file", "node",
    "tree", "graph", "edge", "vertex", "point", "line", "rect", "shape",
    "color", "font", "glyph", "text", "label", "button", "window", "frame",
    "panel", "menu", "event", "timer", "clock", "queue", "stack", "table",
    "cell", "row", "column", "cursor", "token", "lexer", "scanner", "code",
    "slot", "type", "value", "number", "integer", "real", "string", "char",
    "block", "loop", "call", "context", "scope", "symbol", "entry", "key",
    "map", "set", "bag", "cache", "pool", "task", "job", "worker", "socket",
    "packet", "server", "client", "request", "reply", "parser", "writer",
    "reader", "format", "image", "pixel", "bitmap", "sound", "device", "port",
    "driver", "memory", "page", "region", "layer", "style", "theme", "model",
    "view", "control", "action", "state", "signal", "filter", "query",
]

ARG_NAMES = [
    "x", "y", "dx", "dy", "idx", "count", "value", "other", "key", "n", "src",
    "dst", "size", "pos", "item", "flag", "mode", "width", "height", "offset",
]

BASIC_TYPES = [
    "INTEGER", "INTEGER", "INTEGER", "REAL", "BOOLEAN", "BOOLEAN", "STRING",
    "STRING", "CHARACTER", "UINTEGER_32", "INTEGER_64", "POINTER",
]

# Parents that no generated file defines: the tool drops them.
EXTERNAL_PARENTS = ["OBJECT", "ANY", "REFERENCE", "LIB_COLLECTION", "LIB_SYSTEM"]

MESSAGES = [
    "done", "overflow (clamped)", "index out of range: ", "not found;", "ok",
    "retry // later", "a \\\"quoted\\\" word", "it's empty", "/* not a comment */",
]

COMMENTS = [
    "keep the cache in step", "fast path first", "see the caller's contract",
    "TODO: merge with the parent's version", "bounds are inclusive here",
    "result is never NULL", "(historical) order matters",
]

LICENSE = (
    "///////////////////////////////////////////////////////////////////////////////\n"
    "//                      Synthetic prototype library                          //\n"
    "//                                                                           //\n"
    "//  Generated for benchmarking; the code is shaped like a real library but  //\n"
    "//  means nothing.                                                           //\n"
    "///////////////////////////////////////////////////////////////////////////////\n"
)


class Proto:
    __slots__ = ("name", "parents", "external", "attrs", "methods", "own_section")

    def __init__(self, name):
        self.name = name
        self.parents = []  # names of generated prototypes
        self.external = []  # names that no file defines
        self.attrs = []  # (section, visibility sign, [names], type, default)
        self.methods = []  # (section, sign, name, [(keyword, arg, type)], result, body)
        self.own_section = False


# ---------------------------------------------------------------- class graph


def make_names(rng, count):
    """Distinct upper-case prototype names built from words."""
    used = set(EXTERNAL_PARENTS)
    names = []
    serial = 0
    while len(names) < count:
        words = [rng.choice(WORDS) for _ in range(2)]
        name = "_".join(words).upper()
        if name in used:
            name = "%s_%s" % (name, rng.choice(WORDS).upper())
        if name in used:
            serial += 1
            name = "%s_%d" % ("_".join(words).upper(), serial)
        used.add(name)
        names.append(name)
    return names


def forest_parents(rng, n):
    """First parent of each of n prototypes (-1 for a root) and their depths.

    About 5% roots.  Every other prototype hangs below a prototype less than
    7 levels deep that has room left in its fan-out (drawn from 1 to 30).  The
    parent is drawn with a weight of one plus its children so far, which
    gives the skewed fan-outs of real class trees: many parents of one or two
    children, a few of twenty or more.
    """
    roots = max(1, round(n * 0.05))
    parent = [-1] * n
    depth = [0] * n
    room = [rng.randint(1, 30) for _ in range(n)]
    tickets = list(range(roots))  # one entry per unit of weight
    for i in range(roots, n):
        p = -1
        while tickets:
            k = rng.randrange(len(tickets))
            p = tickets[k]
            if room[p] > 0:
                break
            tickets[k] = tickets[-1]  # a full parent's tickets are dropped lazily
            tickets.pop()
            p = -1
        if p < 0:
            tickets.append(i)  # no room anywhere: a new root
            continue
        parent[i] = p
        depth[i] = depth[p] + 1
        room[p] -= 1
        if room[p] > 0:
            tickets.append(p)
        if depth[i] < 7:
            tickets.append(i)
    return parent, depth


def build_graph(rng, shape, size):
    """Prototypes with their parent lists, in index order."""
    if shape == "fan":
        size += 1  # the parent and its children
    names = make_names(rng, size)
    protos = [Proto(name) for name in names]
    if shape == "chain":
        for i in range(1, size):
            protos[i].parents.append(names[i - 1])
    elif shape == "self":
        for p in protos:
            p.parents.append(p.name)
    elif shape == "fan":
        for p in protos[1:]:
            p.parents.append(names[0])
    else:
        parent, depth = forest_parents(rng, size)
        by_depth = {}
        for i, d in enumerate(depth):
            by_depth.setdefault(d, []).append(i)
        for i, p in enumerate(protos):
            if parent[i] < 0:
                if rng.random() < 0.5:
                    p.external.append(rng.choice(EXTERNAL_PARENTS))
                continue
            p.parents.append(names[parent[i]])
            if rng.random() < 0.1:
                # A second parent from a shallower level keeps the graph acyclic.
                j = rng.choice(by_depth[rng.randrange(depth[i])])
                if j != parent[i]:
                    p.parents.append(names[j])
            if rng.random() < 0.03:
                p.external.append(rng.choice(EXTERNAL_PARENTS))
    return protos


# ---------------------------------------------------------------- slots


def skewed(rng, top):
    """0..top, small values more likely (as in real classes)."""
    return rng.randint(0, rng.randint(0, top))


def slot_word(rng):
    return rng.choice(WORDS)


def pick_type(rng, names):
    r = rng.random()
    if r < 0.6:
        return rng.choice(BASIC_TYPES)
    if r < 0.9:
        return rng.choice(names)
    return "FAST_ARRAY[%s]" % rng.choice(names)


def pick_section(rng, proto):
    r = rng.random()
    if proto.own_section and r < 0.15:
        return "own"
    return "public" if r < 0.7 else "private"


def add_slots(rng, proto, names, light):
    proto.own_section = rng.random() < (0.05 if light else 0.2)
    n_attrs = skewed(rng, 3 if light else 12)
    n_methods = skewed(rng, 3 if light else 15)
    for _ in range(n_attrs):
        count = 1 if rng.random() < 0.85 else 2
        attr_names = ["%s_%s" % (slot_word(rng), slot_word(rng)) for _ in range(count)]
        default = None
        if rng.random() < 0.3:
            default = rng.choice(["0", "1", "TRUE", "FALSE", "NULL", "64"])
        proto.attrs.append((pick_section(rng, proto), rng.choice("+-"), attr_names,
                            pick_type(rng, names), default))
    fields = [n for _, _, attr_names, _, _ in proto.attrs for n in attr_names]
    for _ in range(n_methods):
        args = []
        arg_names = rng.sample(ARG_NAMES, skewed(rng, 3))
        for k, arg in enumerate(arg_names):
            keyword = "" if k == 0 else rng.choice(["to", "with", "at", "from", "by", "and"])
            args.append((keyword, arg, pick_type(rng, names)))
        result = pick_type(rng, names) if rng.random() < 0.6 else None
        body = None if rng.random() < 0.1 else make_body(rng, args, fields, result, light)
        proto.methods.append((pick_section(rng, proto), rng.choice("+-"),
                              "%s_%s" % (slot_word(rng), slot_word(rng)), args, result, body))


def make_body(rng, args, fields, result, light):
    """Statement lines of a code body (without the enclosing parentheses)."""
    vars_ = [a for _, a, _ in args] + fields[:3] + ["self"]
    lines = []
    if rng.random() < 0.4:
        lines.append("+ tmp:INTEGER;")
    for _ in range(rng.randint(1, 3 if light else 7)):
        a, b = rng.choice(vars_), rng.choice(vars_)
        kind = rng.randrange(9)
        if kind == 0:
            lines.append("tmp := %s + %s * 2;" % (a, b))
        elif kind == 1:
            lines.append("(%s > %s).if {" % (a, b))
            lines.append("  %s := %s;" % (a, b))
            lines.append("};")
        elif kind == 2:
            lines.append('"%s".print;' % rng.choice(MESSAGES))
        elif kind == 3:
            lines.append("// %s" % rng.choice(COMMENTS))
        elif kind == 4:
            lines.append("%s.foreach { item:%s; item.update (%s); };" % (a, "INTEGER", b))
        elif kind == 5:
            lines.append("(%s = ')').if_true { count := count + 1; };" % a)
        elif kind == 6:
            lines.append("/* %s */ %s.release;" % (rng.choice(COMMENTS), a))
        elif kind == 7:
            lines.append("%s := %s.max (%s.min %s);" % (a, a, b, a))
        else:
            lines.append("? {%s != NULL};" % a)
    if result is not None:
        lines.append("Result := %s;" % rng.choice(vars_))
    return lines


# ---------------------------------------------------------------- source text


def signature(name, args, result):
    parts = [name]
    for keyword, arg, typ in args:
        parts.append(("%s %s:%s" % (keyword, arg, typ)) if keyword else "%s:%s" % (arg, typ))
    if result is not None:
        parts.append(":" + result)
    return " ".join(parts)


def method_text(sign, name, args, result, body):
    head = "  %s %s <-" % (sign, signature(name, args, result))
    if body is None:
        return head + " deferred;\n"
    out = [head, "\n  ( "]
    out.append("\n    ".join(body))
    out.append("\n  );\n")
    return "".join(out)


def attr_text(sign, attr_names, typ, default):
    text = "  %s %s:%s" % (sign, ",".join(attr_names), typ)
    if default is not None:
        text += " := %s" % default
    return text + ";\n"


def section_body(proto, section):
    out = []
    for sec, sign, attr_names, typ, default in proto.attrs:
        if sec == section:
            out.append(attr_text(sign, attr_names, typ, default))
    if out:
        out.append("\n")
    for sec, sign, name, args, result, body in proto.methods:
        if sec == section:
            out.append(method_text(sign, name, args, result, body))
            out.append("\n")
    return "".join(out)


def source_text(rng, proto):
    out = [LICENSE, "\n"]
    keyword = "Section" if rng.random() < 0.95 else "SECTION"
    out.append("%s Header\n\n" % keyword)
    out.append("  + name    := %s;\n\n" % proto.name)
    out.append('  - comment := "%s: synthetic (generated) prototype";\n\n' %
               proto.name.lower())
    if rng.random() < 0.3:
        out.append('  - author  := "Bench Generator <bench@example.org>";\n\n')
    parents = proto.parents + proto.external
    if parents:
        out.append("%s Inherit\n\n" % keyword)
        for p in parents:
            sign = "-" if rng.random() < 0.8 else "+"
            out.append("  %s parent_%s:%s := %s;\n" % (sign, p.lower(), p, p))
        out.append("\n")
    for section, title in (("public", "Public"), ("private", "Private"), ("own", proto.name)):
        body = section_body(proto, section)
        if body or (section == "public"):
            out.append("%s %s\n\n" % (keyword, title))
            if rng.random() < 0.3:
                out.append("  //\n  // %s\n  //\n\n" % rng.choice(COMMENTS).capitalize())
            out.append(body)
    return "".join(out)


# ---------------------------------------------------------------- folders


def make_folders(rng, n_files):
    """Relative folder paths and how many files each holds (about 50)."""
    counts = []
    left = n_files
    while left > 0:
        c = min(left, rng.randint(25, 75))
        counts.append(c)
        left -= c
    paths = []
    depth = []
    children = []  # per folder: set of child names, to keep siblings distinct
    top = set()
    for i in range(len(counts)):
        parent = -1
        candidates = [j for j in range(max(0, i - 20), i) if depth[j] < 4]
        if candidates and rng.random() < 0.7:
            parent = rng.choice(candidates)
        siblings = top if parent < 0 else children[parent]
        word = rng.choice(WORDS)
        if word in siblings:
            word = "%s_%d" % (word, i)
        siblings.add(word)
        paths.append(word if parent < 0 else os.path.join(paths[parent], word))
        depth.append(0 if parent < 0 else depth[parent] + 1)
        children.append(set())
    return paths, counts


# ---------------------------------------------------------------- DOT


def dot_escape(text):
    out = []
    for ch in text:
        if ch in '{}|<>"\\':
            out.append("\\")
        out.append(ch)
    return "".join(out)


def write_dot(path, protos):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("digraph classes {\n")
        f.write("  rankdir=BT;\n")
        f.write('  node [shape=record, fontname="monospace", fontsize=10];\n')
        f.write("  edge [arrowhead=empty];\n")
        for p in protos:
            attrs = []
            for _, sign, attr_names, typ, _ in p.attrs:
                for a in attr_names:
                    attrs.append(dot_escape("%s %s : %s" % (sign, a, typ)) + "\\l")
            methods = []
            for _, sign, name, args, result, _ in p.methods:
                arg_text = ", ".join("%s : %s" % (a, t) for _, a, t in args)
                line = "%s %s(%s) : %s" % (sign, name, arg_text, result or "VOID")
                methods.append(dot_escape(line) + "\\l")
            f.write('  "%s" [label="{%s|%s|%s}"];\n' %
                    (p.name, p.name, "".join(attrs), "".join(methods)))
        for p in protos:
            for parent in p.parents:
                f.write('  "%s" -> "%s";\n' % (p.name, parent))
        f.write("}\n")


# ---------------------------------------------------------------- main


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True, help="directory to create the sources in (must not exist)")
    ap.add_argument("--size", type=int, required=True, help="number of prototypes")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--shape", choices=["normal", "chain", "self", "fan"], default="normal")
    ap.add_argument("--dot", help="also write the class graph to this DOT file")
    args = ap.parse_args()

    if os.path.exists(args.out):
        sys.exit("gen_tree: %s exists; remove it first" % args.out)
    rng = random.Random("%s:%d:%d" % (args.shape, args.size, args.seed))
    protos = build_graph(rng, args.shape, args.size)
    light = args.shape != "normal"
    names = [p.name for p in protos]
    for p in protos:
        add_slots(rng, p, names, light)

    # Which file goes into which folder.  A normal tree keeps a family of
    # prototypes together (depth-first order of the forest), as code bases do;
    # the chain is spread at random so the walk meets its links out of order.
    order = list(range(len(protos)))
    if args.shape in ("chain", "self", "fan"):
        rng.shuffle(order)
    else:
        order = family_order(rng, protos)
    paths, counts = make_folders(rng, len(protos))

    total_bytes = 0
    k = 0
    for folder, count in zip(paths, counts):
        full = os.path.join(args.out, folder)
        os.makedirs(full, exist_ok=True)
        for _ in range(count):
            p = protos[order[k]]
            k += 1
            data = source_text(rng, p).encode("ascii")
            total_bytes += len(data)
            with open(os.path.join(full, p.name.lower() + ".li"), "wb") as f:
                f.write(data)
    if args.dot:
        write_dot(args.dot, protos)
    edges = sum(len(p.parents) for p in protos)
    print("gen_tree: %d prototypes, %d folders, %d bytes, %d parent links (%s, seed %d)" %
          (len(protos), len(paths), total_bytes, edges, args.shape, args.seed))


def family_order(rng, protos):
    """Prototype indices in depth-first order of the first-parent forest."""
    index = {p.name: i for i, p in enumerate(protos)}
    kids = [[] for _ in protos]
    roots = []
    for i, p in enumerate(protos):
        if p.parents:
            kids[index[p.parents[0]]].append(i)
        else:
            roots.append(i)
    rng.shuffle(roots)
    order = []
    stack = list(reversed(roots))
    while stack:
        i = stack.pop()
        order.append(i)
        stack.extend(reversed(kids[i]))
    return order


if __name__ == "__main__":
    main()
