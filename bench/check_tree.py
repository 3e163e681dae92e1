#!/usr/bin/env python3
"""Checks that a generated source tree reads back as the class graph of its DOT file.

Reads every ".li" file below a directory with a plain transcription of the
tool's reading rules (text cleaning, sections, header name, parents, slot
kinds) and compares, per prototype, the name, the parents that name a
prototype of the tree, and the numbers of attributes and methods with the
DOT file that gen_tree.py wrote.  Slow and simple on purpose; meant for
trees of a few thousand files, to catch a generator that writes text the
tool would read differently from what the DOT file shows.

usage: check_tree.py SOURCE_DIR GRAPH.dot
"""

import os
import re
import sys


def in_char_literal(t, i):
    return 0 < i < len(t) - 1 and t[i - 1] == "'" and t[i + 1] == "'"


def clean(t):
    """String literals, comments and parenthesised groups (with the next byte) removed."""
    k, d, g = 0, 0, 0
    while k < len(t):
        c = t[k]
        if c == '"' and (k == 0 or t[k - 1] != "\\") and not in_char_literal(t, k):
            j = k + 1
            while True:
                j = t.find('"', j)
                if j < 0 or (t[j - 1] != "\\" and not in_char_literal(t, j)):
                    break
                j += 1
            t = t[:k] + ("" if j < 0 else t[j + 1:])
        elif t.startswith("//", k):
            j = t.find("\n", k + 2)
            t = t[:k] + ("" if j < 0 else t[j:])
        elif t.startswith("/*", k):
            j = t.find("*/", k + 2)
            t = t[:k] + ("" if j < 0 else t[j + 2:])
        elif c == "(" and not in_char_literal(t, k):
            if d == 0:
                g = k
            d += 1
            k += 1
        elif c == ")" and not in_char_literal(t, k):
            d -= 1
            if d == 0:
                t = t[:g] + t[k + 2:]
                k = g
            else:
                k += 1
        else:
            k += 1
    return t


def get_section(t, name):
    low = name.lower()
    out = []
    s = 0  # 1-based search start, 0 meaning 1
    while True:
        q = t.find("section", max(s, 1) - 1)
        if q < 0:
            return "".join(out)
        j = q + 7
        while j < len(t) and t[j] in " \n":
            j += 1
        if t[j:j + len(low)] != low:
            s += 8
            continue
        b = j + len(low)
        q2 = t.find("section", b)
        while q2 >= 0 and not (t[q2 - 1] in " \n" and t[q2 + 7:q2 + 8] in (" ", "\n")):
            q2 = t.find("section", q2 + 7)
        if q2 >= 0:
            out.append(t[b:q2])
            s = q2 + 1
        else:
            out.append(t[b:len(t) - 1])
            s = len(t)


def get_nom(t):
    h = get_section(t, "header")
    pn = h.find("name") + 1
    pa = h.find(":=", max(pn + 4, 1) - 1) + 1
    ps = h.find(";", pa + 1) + 1
    pr = h.find("->", pa + 1) + 1
    end = ps
    if pr != 0 and pr - 1 < ps:
        end = pr - 1
    name = h[pa + 1:end - 1] if end - 1 > pa + 1 else ""
    return name.replace(" ", "").replace("\n", "")


def get_parents(t):
    sec = get_section(t, "inherit")
    out = []
    p = 0  # 0-based index of the previous stop
    while True:
        c = sec.find(":", p + 1)
        if c < 0:
            return out
        if sec[c + 1:c + 2] == "=":
            p = c + 1
            continue
        e = sec.find(":=", c + 1)
        if e < 0:
            e = sec.find(";", c)
        if e < 0:
            e = sec.find("<", c)
        if e < 0:
            return out
        name = sec[c + 1:e].replace(" ", "").replace("\n", "").upper()
        if name not in out:
            out.append(name)
        p = e


def slots(sec):
    """(attribute names, method names) of one section text."""
    attrs, methods = [], []
    n = len(sec)
    pp = -1
    while True:
        t = pp + 1
        while t < n and not (sec[t] in "+-*" and not in_char_literal(sec, t) and
                             not (sec[t] == "-" and t > 0 and sec[t - 1] == "<")):
            t += 1
        if t >= n:
            return attrs, methods
        pp = t
        a = t + 1
        pa = sec.find(":=", a)
        ps = sec.find(";", a)
        if ps < 0:
            ps = n
        end = pa if 0 <= pa <= ps else ps
        pr = sec.find("<-", a)
        if 0 <= pr < end:
            sig = sec[a:pr].strip(" ").replace("\t", " ") + " "
            w = min(i for i in (sig.find(" "), sig.find(":")) if i >= 0)
            methods.append(sig[:w])
            continue
        pe = sec.find("=", a)
        if pe < 0:
            pe = n
        text = sec[a:min(pe - 1, end)]
        if ":" not in text:
            continue
        text = text.replace(" ", "").replace("\n", "")
        k = text.index(":")
        attrs.extend(text[:k].split(","))


def read_prototype(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1") + "\n"
    text = clean(text.lower())
    nom = get_nom(text)
    attrs, methods = [], []
    for section in ("public", "private", nom):
        a, m = slots(get_section(text, section))
        attrs += a
        methods += m
    return nom.upper(), get_parents(text), attrs, methods


NODE = re.compile(r'^  "([^"]*)" \[label="\{(.*)\}"\];$')
EDGE = re.compile(r'^  "([^"]*)" -> "([^"]*)";$')


def read_dot(path):
    nodes, parents = {}, {}
    with open(path, encoding="ascii") as f:
        for line in f:
            m = NODE.match(line.rstrip("\n"))
            if m:
                fields = re.split(r"(?<!\\)\|", m.group(2))
                nodes[m.group(1)] = (fields[1].count("\\l"), fields[2].count("\\l"))
                parents[m.group(1)] = []
                continue
            m = EDGE.match(line.rstrip("\n"))
            if m:
                parents[m.group(1)].append(m.group(2))
    return nodes, parents


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    nodes, dot_parents = read_dot(sys.argv[2])
    seen = set()
    faults = 0
    for folder, _, files in os.walk(sys.argv[1]):
        for name in files:
            if not name.endswith(".li"):
                continue
            nom, parents, attrs, methods = read_prototype(os.path.join(folder, name))
            seen.add(nom)
            problem = None
            if nom not in nodes:
                problem = "name %r not in the graph" % nom
            else:
                kept = [p for p in parents if p in nodes]
                if kept != dot_parents[nom]:
                    problem = "parents %s, graph has %s" % (kept, dot_parents[nom])
                elif (len(attrs), len(methods)) != nodes[nom]:
                    problem = "%d attributes, %d methods; graph has %d, %d" % (
                        len(attrs), len(methods), *nodes[nom])
            if problem:
                faults += 1
                if faults <= 10:
                    print("%s: %s" % (os.path.join(folder, name), problem))
    missing = len(set(nodes) - seen)
    print("check_tree: %d files read, %d mismatches, %d graph nodes without a file" %
          (len(seen), faults, missing))
    sys.exit(1 if faults or missing else 0)


if __name__ == "__main__":
    main()
