#!/usr/bin/env python3
"""Checks that the includes and the links of src/ keep to the rooms' layering.

    tools/check_layers.py BUILD_DIR

The layering is HACKING.md's table of rooms (its "room | floor | uses" table):
each room of src/ is a folder, built into the static library pd_<room>, and
uses only the rooms its row names, which stand on lower floors. What the build
links comes from BUILD_DIR/link_graph.txt, which configuring writes
(cmake/link_graph.cmake). Checked:

  - the table: every folder of src/ but testing/ has a row, floors count up
    from 1 (a room stands one floor above the highest room it uses);
  - the production code: a file of a room includes only headers of its own
    room and of the rooms its row names; pd_<room> links exactly those rooms,
    PUBLIC the ones its headers include, PRIVATE the others; every room named
    is included somewhere (no link without a use); no two files include each
    other, however many steps apart (a .cc and its .h count as one unit);
  - the test-only code (src/testing/ and the X_reference files beside their
    production form): each file is in one testing part pd_testing_<room>,
    which sees only that room, the rooms below it and the parts of those,
    or in a library that links no room (one the tests preload into the real
    binary);
  - the unit tests: src/<room>/*_test.cc, built into unit_<room>, include
    and link only their room, the rooms below it and the testing parts of
    those (so never the launcher, but for the launcher's own tests);
  - the protodiag binary links no test-only code.

Prints the rooms by floor with their links, then either "layers: ok" or each
fault, one a line, and exits 1 on a fault. Standard library only.
"""

import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(REPO, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
TESTING = "testing"


def read_rooms(hacking):
    """The table of rooms: {room: (floor, [rooms it uses])}, in table order."""
    rooms = {}
    in_table = False
    with open(hacking, encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if not line.startswith("|"):
                in_table = False
                continue
            if cells[:3] == ["room", "floor", "uses"]:
                in_table = True
                continue
            if not in_table or set(cells[0]) <= set("-: "):
                continue
            name = cells[0].strip("`")
            rooms[name] = (int(cells[1]), re.findall(r"`(\w+)`", cells[2]))
    return rooms


def read_link_graph(path):
    """{target: {property: [values]}} as CMake was given them."""
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            target, prop, values = line.rstrip("\n").split("\t")
            graph.setdefault(target, {})[prop] = [v for v in values.split(";") if v]
    return graph


def link_name(value):
    """A linked target's name, without $<LINK_ONLY:...> and directory marks."""
    m = re.fullmatch(r"\$<LINK_ONLY:(.*)>", value)
    return (m.group(1) if m else value).split("::@")[0]


def direct_links(graph, target):
    return {link_name(v) for v in graph[target].get("LINK_LIBRARIES", [])}


def public_links(graph, target):
    return {v for v in graph[target].get("INTERFACE_LINK_LIBRARIES", [])
            if not v.startswith("$<LINK_ONLY:")}


def link_closure(graph, target):
    """Every target of this project that linking `target` links."""
    seen, stack = set(), sorted(direct_links(graph, target))
    while stack:
        t = stack.pop()
        if t in seen or t not in graph:
            continue
        seen.add(t)
        stack.extend(link_name(v) for v in graph[t].get("INTERFACE_LINK_LIBRARIES", []))
    return seen


def below(rooms, room):
    """The rooms that `room` uses, directly or not."""
    seen, stack = set(), list(rooms[room][1])
    while stack:
        r = stack.pop()
        if r not in seen and r in rooms:
            seen.add(r)
            stack.extend(rooms[r][1])
    return seen


def sources_of(graph, target):
    """The files of src/ a target is built from, relative to src/."""
    files = set()
    for v in graph.get(target, {}).get("SOURCES", []):
        path = os.path.relpath(v if os.path.isabs(v) else os.path.join(REPO, v), SRC)
        if not path.startswith(".."):
            files.add(path)
    return files


def unit(path):
    """A .cc and its .h are one unit."""
    return os.path.splitext(path)[0]


def is_test(path):
    return path.endswith("_test.cc")


def is_test_only(path):
    return path.startswith(TESTING + "/") or unit(path).endswith("_reference")


def source_files():
    files = []
    for folder in sorted(os.listdir(SRC)):
        if not os.path.isdir(os.path.join(SRC, folder)):
            continue
        for name in sorted(os.listdir(os.path.join(SRC, folder))):
            if name.endswith((".h", ".cc")):
                files.append(folder + "/" + name)
    return files


def includes_of(path):
    with open(os.path.join(SRC, path), encoding="latin-1") as f:
        return [i for i in INCLUDE.findall(f.read()) if "/" in i]


class Check:
    def __init__(self):
        self.faults = []

    def fault(self, text):
        self.faults.append(text)


def check_table(rooms, folders, check):
    for room, (floor, uses) in rooms.items():
        for u in uses:
            if u not in rooms:
                check.fault("HACKING.md: %s uses %s, which has no row" % (room, u))
        want = 1 + max((rooms[u][0] for u in uses if u in rooms), default=0)
        if floor != want:
            check.fault("HACKING.md: %s stands on floor %d, not %d" % (room, want, floor))
    for folder in sorted(folders - set(rooms) - {TESTING}):
        check.fault("HACKING.md: src/%s has no row in the table of rooms" % folder)
    for room in sorted(set(rooms) - folders):
        check.fault("HACKING.md: room %s has no folder src/%s" % (room, room))


def check_production(rooms, graph, files, check):
    """The rooms' own files and their libraries."""
    for room, (_, uses) in rooms.items():
        library = "pd_" + room
        if library not in graph:
            check.fault("%s: no library %s" % (room, library))
            continue
        mine = [f for f in files if f.startswith(room + "/")
                and not is_test(f) and not is_test_only(f)]
        used, from_headers = set(), set()
        for f in mine:
            for inc in includes_of(f):
                other = inc.split("/")[0]
                if is_test_only(inc):
                    check.fault("%s includes %s, which is test-only" % (f, inc))
                    continue
                if other == room:
                    continue
                if other not in uses:
                    check.fault("%s includes %s: %s does not use %s"
                                % (f, inc, room, other if other in rooms else "that folder"))
                    continue
                used.add(other)
                if f.endswith(".h"):
                    from_headers.add(other)
        for u in sorted(set(uses) - used):
            check.fault("%s: uses %s in HACKING.md, but no file of it includes %s/"
                        % (room, u, u))
        linked = {t for t in direct_links(graph, library) if t.startswith("pd_")}
        wanted = {"pd_" + u for u in uses}
        for t in sorted(linked - wanted):
            check.fault("%s links %s, which %s does not use" % (library, t, room))
        for t in sorted(wanted - linked):
            check.fault("%s does not link %s, which %s uses" % (library, t, room))
        public = public_links(graph, library)
        for u in sorted(from_headers):
            if "pd_" + u not in public:
                check.fault("%s: its headers include %s/, so it links pd_%s PUBLIC"
                            % (library, u, u))
        for u in sorted(used - from_headers):
            if "pd_" + u in public:
                check.fault("%s: only its .cc files include %s/, so it links pd_%s PRIVATE"
                            % (library, u, u))
        for f in sorted(sources_of(graph, library)):
            if not f.startswith(room + "/") or is_test(f) or is_test_only(f):
                check.fault("%s is built from %s" % (library, f))


def testing_parts(graph):
    """{part's room: set of files}, from the pd_testing_<room> libraries."""
    return {t[len("pd_testing_"):]: sources_of(graph, t)
            for t in graph if t.startswith("pd_testing_")}


def owner_part(parts, header):
    """The room of the testing part a test-only header belongs to."""
    for room, files in parts.items():
        if header in files or unit(header) + ".cc" in files:
            return room
    return None


def seen_from(rooms, room):
    """The rooms a test or a testing part of `room` may see."""
    if room == TESTING:
        return set(rooms) - {"launcher"}
    return {room} | below(rooms, room)


def check_test_includes(f, room, rooms, parts, linked, check):
    """A test's or a testing part's includes: rooms it may see, their parts."""
    sees = seen_from(rooms, room)
    for inc in includes_of(f):
        other = inc.split("/")[0]
        if is_test_only(inc):
            part = owner_part(parts, inc)
            if part is None:
                check.fault("%s includes %s, which no testing part holds" % (f, inc))
            elif part not in sees:
                check.fault("%s includes %s, of the testing part of %s, above %s"
                            % (f, inc, part, room))
            elif "pd_testing_" + part not in linked and unit(inc) != unit(f):
                check.fault("%s includes %s, but pd_testing_%s is not linked"
                            % (f, inc, part))
        elif other in rooms and other not in sees:
            check.fault("%s includes %s: %s is not below %s" % (f, inc, other, room))


def check_test_only(rooms, graph, files, check):
    parts = testing_parts(graph)
    held = {}
    for room, part_files in parts.items():
        part = "pd_testing_" + room
        if room not in rooms:
            check.fault("%s: there is no room %s" % (part, room))
            continue
        linked = link_closure(graph, part) | {part}
        for t in sorted(linked):
            if t.startswith("pd_") and not t.startswith("pd_testing_") \
                    and t[3:] not in seen_from(rooms, room):
                check.fault("%s links %s, above %s" % (part, t, room))
        for f in sorted(part_files):
            held.setdefault(f, []).append(part)
            check_test_includes(f, room, rooms, parts, linked, check)
    # A library of test-only sources that links no room stands alone: a
    # library the tests preload into the real binary, linked into nothing.
    for t in sorted(graph):
        sources = sources_of(graph, t)
        if t.startswith("pd_testing") or not sources \
                or not all(is_test_only(f) for f in sources):
            continue
        if any(x.startswith("pd_") for x in link_closure(graph, t)):
            continue
        for f in sources:
            held.setdefault(f, []).append(t)
    for f in files:
        if is_test_only(f) and not is_test(f):
            where = held.get(f, [])
            if f.endswith(".h") and not where:
                where = held.get(unit(f) + ".cc", [])
            if len(where) != 1:
                check.fault("%s is in %s testing parts: %s"
                            % (f, len(where), ", ".join(where) or "none"))
    return parts


def check_unit_tests(rooms, graph, files, parts, check):
    for room in sorted(set(rooms) | {TESTING}):
        tests = [f for f in files if f.startswith(room + "/") and is_test(f)]
        binary = "unit_" + room
        if not tests:
            continue
        if binary not in graph:
            check.fault("%s: no binary %s for its tests" % (room, binary))
            continue
        linked = link_closure(graph, binary)
        sees = seen_from(rooms, room)
        for t in sorted(linked):
            if t.startswith("pd_testing_"):
                if t[len("pd_testing_"):] not in sees:
                    check.fault("%s links %s, above %s" % (binary, t, room))
            elif t.startswith("pd_") and t[3:] not in sees:
                check.fault("%s links %s, above %s" % (binary, t, room))
        for f in tests:
            check_test_includes(f, room, rooms, parts, linked, check)


def check_binary(graph, check):
    if "protodiag" not in graph:
        check.fault("no protodiag binary")
        return
    for t in sorted(link_closure(graph, "protodiag")):
        if t.startswith("pd_testing") or t.startswith("tests_"):
            check.fault("protodiag links test-only code: %s" % t)


def check_cycles(files, check):
    """No unit includes itself through others (depth-first, explicit stack)."""
    edges = {}
    for f in files:
        for inc in includes_of(f):
            if os.path.exists(os.path.join(SRC, inc)) and unit(inc) != unit(f):
                edges.setdefault(unit(f), set()).add(unit(inc))
    state = {}
    for start in sorted(edges):
        if start in state:
            continue
        path, stack = [], [(start, iter(sorted(edges.get(start, ()))))]
        state[start] = "open"
        path.append(start)
        while stack:
            node, it = stack[-1]
            nxt = next(it, None)
            if nxt is None:
                state[node] = "done"
                stack.pop()
                path.pop()
            elif state.get(nxt) == "open":
                loop = path[path.index(nxt):] + [nxt]
                check.fault("includes in a loop: " + " -> ".join(loop))
            elif nxt not in state:
                state[nxt] = "open"
                path.append(nxt)
                stack.append((nxt, iter(sorted(edges.get(nxt, ())))))


def print_rooms(rooms, graph):
    print("rooms, top floor first (pd_<room> links: PUBLIC / PRIVATE):")
    for room, (floor, uses) in sorted(rooms.items(), key=lambda r: (-r[1][0], r[0])):
        library = "pd_" + room
        public = sorted(u for u in uses if library in graph
                        and "pd_" + u in public_links(graph, library))
        private = sorted(set(uses) - set(public))
        print("  floor %d  %-9s %s / %s" % (floor, room, " ".join(public) or "-",
                                          " ".join(private) or "-"))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tools/check_layers.py BUILD_DIR")
    graph_file = os.path.join(sys.argv[1], "link_graph.txt")
    if not os.path.exists(graph_file):
        sys.exit("check_layers: no %s (configure the build first)" % graph_file)
    rooms = read_rooms(os.path.join(REPO, "HACKING.md"))
    if not rooms:
        sys.exit("check_layers: no table of rooms in HACKING.md")
    graph = read_link_graph(graph_file)
    files = source_files()
    folders = {f.split("/")[0] for f in files}
    check = Check()
    check_table(rooms, folders, check)
    check_production(rooms, graph, files, check)
    parts = check_test_only(rooms, graph, files, check)
    check_unit_tests(rooms, graph, files, parts, check)
    check_binary(graph, check)
    check_cycles(files, check)
    print_rooms(rooms, graph)
    includes = sum(len(includes_of(f)) for f in files)
    if check.faults:
        for text in check.faults:
            print("FAULT " + text)
        print("layers: %d fault(s) in %d files, %d includes" % (len(check.faults), len(files),
                                                                   includes))
        sys.exit(1)
    print("layers: ok (%d files, %d includes, %d targets)" % (len(files), includes, len(graph)))


if __name__ == "__main__":
    main()
