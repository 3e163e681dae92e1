#!/usr/bin/env python3
"""Times protodiag against the I/O floor and against dot, on generated trees.

Called by run.sh (see README.md).  For every case it makes (or reuses) a
generated tree, then measures, side by side and after a warm-up that fills
the page cache:

  protodiag   the whole command `protodiag SRC OUT.svg`, standard output to
              /dev/null: wall time, user+system time, peak RSS; in the exact
              layout, and with PROTODIAG_LAYOUT=packed in the "-packed" rows
  floor       reading every source file and writing a file of the size of
              protodiag's output with standard tools:
                find SRC -name '*.li' -print0 | xargs -0 cat > /dev/null
                head -c SIZE /dev/zero > OUT
  dot         `dot -Tsvg graph.dot -o OUT.svg` on the same class graph
              (only where the case asks for it)

Each figure is the median over the runs (peak RSS: the largest).  One table
is printed, then the targets with PASS/FAIL, and the rows are also written
as tab-separated values to WORK/results-<time>.tsv.  Standard library only;
the child's resource usage comes from wait4().
"""

import argparse
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
GENERATOR = os.path.join(HERE, "gen_tree.py")
MIB = 1024.0 * 1024.0

# (label, shape, size, time dot too); every case is run in both layouts, the
# packed one as its own row "<label>-packed".
SHAPES = [
    ("n1000", "normal", 1000, True),
    ("n3000", "normal", 3000, True),
    ("n10000", "normal", 10000, False),
    ("n100000", "normal", 100000, False),
    ("chain200000", "chain", 200000, False),
    ("self20000", "self", 20000, False),
    ("fan20000", "fan", 20000, False),
]
# (label, shape, size, time dot too, PROTODIAG_LAYOUT)
CASES = ([c + ("exact",) for c in SHAPES]
         + [(c[0] + "-packed",) + c[1:] + ("packed",) for c in SHAPES])


# ---------------------------------------------------------------- trees


def generator_digest():
    with open(GENERATOR, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def tree(work, shape, size, seed):
    """Directory holding src/ and graph.dot for the case, generated if missing.

    The tree is cached under WORK/trees by shape, size and seed, and made
    again when the generator has changed since (its digest is in "stamp").
    """
    base = os.path.join(work, "trees", "%s-%d-s%d" % (shape, size, seed))
    stamp = os.path.join(base, "stamp")
    digest = generator_digest()
    if os.path.exists(stamp):
        with open(stamp) as f:
            if f.read().strip() == digest:
                return base
    if os.path.exists(base):
        shutil.rmtree(base)
    partial = base + ".partial"
    if os.path.exists(partial):
        shutil.rmtree(partial)
    os.makedirs(partial)
    subprocess.run([sys.executable, GENERATOR, "--out", os.path.join(partial, "src"),
                    "--size", str(size), "--seed", str(seed), "--shape", shape,
                    "--dot", os.path.join(partial, "graph.dot")], check=True,
                   stdout=sys.stderr)
    with open(os.path.join(partial, "stamp"), "w") as f:
        f.write(digest + "\n")
    os.rename(partial, base)
    return base


def source_stats(src):
    files = 0
    size = 0
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith(".li"):
                files += 1
                size += os.lstat(os.path.join(folder, name)).st_size
    return files, size


# ---------------------------------------------------------------- measuring


class Timeout(Exception):
    pass


def run_once(argv, stdout_path, timeout, layout=None):
    """(wall s, user+sys s, peak RSS bytes, exit status) of one run of argv.

    The child is started with posix_spawn and reaped with wait4, so its own
    resource usage (and that of the children it waited for) is what counts.
    A run that takes longer than timeout seconds is killed (status None).
    """
    actions = [(os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
                0o644)]
    killed = []

    def on_alarm(signum, frame):
        killed.append(True)
        os.kill(pid, signal.SIGKILL)

    previous = signal.signal(signal.SIGALRM, on_alarm)
    start = time.perf_counter()
    env = dict(os.environ)
    env.pop("PROTODIAG_LAYOUT", None)
    if layout is not None:
        env["PROTODIAG_LAYOUT"] = layout
    pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions)
    signal.setitimer(signal.ITIMER_REAL, timeout)
    try:
        _, status, usage = os.wait4(pid, 0)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    wall = time.perf_counter() - start
    code = None if killed else os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, code


class Series:
    """Runs of one command; medians of the times, largest peak RSS."""

    def __init__(self):
        self.walls, self.cpus, self.rss, self.codes = [], [], [], []
        self.timed_out = False

    def add(self, result):
        wall, cpu, rss, code = result
        self.walls.append(wall)
        self.cpus.append(cpu)
        self.rss.append(rss)
        self.codes.append(code)
        if code is None:
            self.timed_out = True

    def wall(self):
        return statistics.median(self.walls) if self.walls else None

    def cpu(self):
        return statistics.median(self.cpus) if self.cpus else None

    def peak(self):
        return max(self.rss) if self.rss else None

    def failed(self):
        return any(c not in (0, None) for c in self.codes)


def floor_command(src, out, size, reader="cat"):
    """The floor: every source file read, then a file of the output's size written.

    reader "cat" is the floor of the targets.  GNU cat maps and unmaps a
    128 KiB buffer for every file, so it costs about three times a bare
    open/read/close loop; reader "grep" (a fixed string that never matches:
    grep reads each file into one buffer and prints nothing) comes closer to
    that and is shown beside it as floor2.
    """
    if reader == "cat":
        read = "find \"$1\" -name '*.li' -print0 | xargs -0 cat > /dev/null"
    else:
        read = ("{ find \"$1\" -name '*.li' -print0 | "
                "xargs -0 grep -F -q -e 'no such text: QzXq' || true; }")
    script = read + " && head -c \"$3\" /dev/zero > \"$2\""
    return ["sh", "-c", script, "floor", src, out, str(size)]


def measure_case(args, label, shape, size, with_dot, layout):
    base = tree(args.work, shape, size, args.seed)
    src = os.path.join(base, "src")
    out_dir = os.path.join(args.work, "out")
    os.makedirs(out_dir, exist_ok=True)
    svg = os.path.join(out_dir, label + ".svg")
    floor_out = os.path.join(out_dir, label + ".floor")
    log = os.path.join(out_dir, label + ".stdout")
    files, src_bytes = source_stats(src)
    row = {"case": label, "files": files, "src_bytes": src_bytes}

    # Warm-up: fills the page cache with the sources and tells the output size.
    run_once(floor_command(src, floor_out, 0), os.devnull, args.timeout)
    if os.path.exists(svg):
        os.remove(svg)
    first = run_once([args.binary, src, svg], log, args.timeout, layout)
    out_bytes = os.path.getsize(svg) if os.path.exists(svg) else 0
    row["out_bytes"] = out_bytes

    tool, floor, floor2, dot = Series(), Series(), Series(), Series()
    if first[3] is None:
        tool.add(first)  # over the time limit once already: not repeated
    # A slow case is timed once: its figure is far from the targets anyway,
    # and repeating it would make the suite take hours.
    tool_runs = 1 if first[0] > args.slow else args.runs
    row["runs"] = tool_runs
    for i in range(args.runs):
        floor.add(run_once(floor_command(src, floor_out, out_bytes), os.devnull, args.timeout))
        floor2.add(run_once(floor_command(src, floor_out, out_bytes, "grep"), os.devnull,
                            args.timeout))
        if not tool.timed_out and i < tool_runs:
            tool.add(run_once([args.binary, src, svg], os.devnull, args.timeout, layout))
    if with_dot and args.dot_runs > 0 and shutil.which("dot"):
        dot_svg = os.path.join(out_dir, label + ".dot.svg")
        for _ in range(args.dot_runs):
            dot.add(run_once(["dot", "-Tsvg", os.path.join(base, "graph.dot"), "-o", dot_svg],
                             os.devnull, args.timeout))
            if dot.timed_out:
                break
    row.update(tool=tool, floor=floor, floor2=floor2, dot=dot if dot.walls else None)
    return row


# ---------------------------------------------------------------- report


def fmt_s(value, timed_out=False):
    if timed_out:
        return ">limit"
    return "-" if value is None else "%.3f" % value


def fmt_ratio(num, den):
    if num is None or den is None or den <= 0:
        return "-"
    return "%.1f" % (num / den)


def print_table(rows, args):
    head = ("case", "files", "src MiB", "out MiB", "pd wall", "pd cpu", "pd RSS",
            "floor", "pd/floor", "floor2", "pd/fl2", "dot wall", "dot/pd")
    widths = (12, 7, 7, 7, 8, 8, 6, 8, 8, 8, 6, 8, 7)
    line = "  ".join(h.rjust(w) if i else h.ljust(w) for i, (h, w) in enumerate(zip(head, widths)))
    print(line)
    print("-" * len(line))
    for r in rows:
        tool, floor, dot = r["tool"], r["floor"], r["dot"]
        tw = None if tool.timed_out else tool.wall()
        cells = (
            r["case"] + ("!" if tool.failed() else ""),
            str(r["files"]),
            "%.1f" % (r["src_bytes"] / MIB),
            "%.1f" % (r["out_bytes"] / MIB),
            fmt_s(tw, tool.timed_out),
            fmt_s(None if tool.timed_out else tool.cpu()),
            "-" if tool.peak() is None else "%.0f" % (tool.peak() / MIB),
            fmt_s(floor.wall()),
            fmt_ratio(tw, floor.wall()),
            fmt_s(r["floor2"].wall()),
            fmt_ratio(tw, r["floor2"].wall()),
            fmt_s(dot.wall(), dot.timed_out) if dot else "-",
            fmt_ratio(dot.wall(), tw) if dot and not dot.timed_out else "-",
        )
        print("  ".join(c.rjust(w) if i else c.ljust(w)
                        for i, (c, w) in enumerate(zip(cells, widths))))
    print("times in seconds (median of %d runs, dot %d), RSS in MiB (largest run);"
          " '!' = protodiag exited non-zero, '>limit' = killed after %g s"
          % (args.runs, args.dot_runs, args.timeout))
    once = [r["case"] for r in rows
            if r.get("runs") == 1 and args.runs > 1 and not r["tool"].timed_out]
    if once:
        print("protodiag timed once (warm-up run over %g s): %s" % (args.slow, ", ".join(once)))


def print_targets(rows):
    """The targets of the cases that ran, PASS or FAIL; a case killed at the
    timeout fails its targets.  bench/README.md says which targets were
    dropped, and why."""
    by = {r["case"]: r for r in rows}
    checks = []

    def wall(label):
        r = by[label]
        return None if r["tool"].timed_out else r["tool"].wall()

    def check(label, text, ok):
        checks.append(("%s: %s" % (label, text), ok))

    def at_most_floor(label, limit):
        if label in by:
            w = wall(label)
            ratio = None if w is None else w / by[label]["floor"].wall()
            check(label, "pd/floor %s <= %g" % (">limit" if w is None else "%.2f" % ratio, limit),
                  ratio is not None and ratio <= limit)

    def ahead_of_dot(label, least):
        if label in by and by[label]["dot"]:
            w = wall(label)
            ratio = None if w is None else by[label]["dot"].wall() / w
            check(label, "dot/pd %s >= %g" % ("-" if w is None else "%.1f" % ratio, least),
                  ratio is not None and ratio >= least)

    def growth(small, large, limit):
        if small in by and large in by:
            a, b = wall(small), wall(large)
            ratio = None if a is None or b is None else b / a
            check("growth %s/%s" % (large, small),
                  "%s <= %g" % ("-" if ratio is None else "%.1f" % ratio, limit),
                  ratio is not None and ratio <= limit)

    def under(label, limit):
        if label in by:
            w = wall(label)
            check(label, "%s < %g s" % (">limit" if w is None else "%.2f s" % w, limit),
                  w is not None and w < limit)

    # The packed layout sets every x in one sweep: a run stays near the cost
    # of reading the sources and writing the document.
    at_most_floor("n10000-packed", 2)
    at_most_floor("n100000-packed", 3)
    ahead_of_dot("n3000-packed", 25)
    growth("n10000-packed", "n100000-packed", 20)
    for label in ("chain200000-packed", "self20000-packed", "fan20000-packed"):
        under(label, 2)
    # The exact layout pushes boxes apart as its fixed rule says, one box at
    # a time: its time is the pushes, not the reading.
    ahead_of_dot("n1000", 5)
    ahead_of_dot("n3000", 5)
    for label in ("chain200000", "self20000"):
        under(label, 5)
    for r in rows:
        peak = r["tool"].peak()
        if peak is not None and not r["tool"].timed_out:
            budget = r["src_bytes"] + 64 * MIB
            check(r["case"], "peak RSS %.0f MiB <= sources + 64 = %.0f MiB"
                  % (peak / MIB, budget / MIB), peak <= budget)
    print("\ntargets:")
    for text, ok in checks:
        print("  %s  %s" % ("PASS" if ok else "FAIL", text))


def write_tsv(rows, args):
    path = os.path.join(args.work, "results-%s.tsv" % time.strftime("%Y%m%d-%H%M%S"))
    with open(path, "w") as f:
        f.write("case\tfiles\tsrc_bytes\tout_bytes\tpd_wall\tpd_cpu\tpd_rss\tpd_status\t"
                "floor_wall\tfloor2_wall\tdot_wall\n")
        for r in rows:
            tool, dot = r["tool"], r["dot"]
            f.write("\t".join(str(x) for x in (
                r["case"], r["files"], r["src_bytes"], r["out_bytes"],
                "timeout" if tool.timed_out else "%.6f" % tool.wall(),
                "%.6f" % tool.cpu(), tool.peak(), ",".join(str(c) for c in tool.codes),
                "%.6f" % r["floor"].wall() if r["floor"].walls else "",
                "%.6f" % r["floor2"].wall() if r["floor2"].walls else "",
                "%.6f" % dot.wall() if dot else ""))
                + "\n")
    return path


def describe(args):
    rev = subprocess.run(["git", "-C", REPO, "describe", "--always", "--dirty"],
                         capture_output=True, text=True).stdout.strip()
    cpu = ""
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "")
    except OSError:
        pass
    print("protodiag bench: binary %s (tree %s), seed %d" % (args.binary, rev or "?", args.seed))
    print("machine: %s, %d CPUs; work dir %s\n" % (cpu or "?", os.cpu_count(), args.work))


# ---------------------------------------------------------------- main


def main():
    ap = argparse.ArgumentParser(description="protodiag benchmark suite")
    ap.add_argument("binary", nargs="?", default=os.path.join(REPO, "build/release/protodiag"))
    ap.add_argument("--runs", type=int, default=5, help="timed runs per command (default 5)")
    ap.add_argument("--dot-runs", type=int, default=3, help="timed dot runs (default 3, 0: none)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--work", default=os.environ.get("BENCH_WORK", "/tmp/protodiag-bench"),
                    help="cache of trees and outputs (default $BENCH_WORK or /tmp/protodiag-bench)")
    ap.add_argument("--timeout", type=float, default=120.0,
                    help="seconds after which one run is killed (default 120)")
    ap.add_argument("--slow", type=float, default=10.0,
                    help="protodiag is timed once where its warm-up run took longer (default 10 s)")
    ap.add_argument("--cases", help="comma-separated subset of: " +
                    ",".join(c[0] for c in CASES))
    ap.add_argument("--tree", nargs=2, metavar=("SHAPE", "SIZE"),
                    help="only make (or find) that tree and print its directory")
    args = ap.parse_args()
    args.work = os.path.abspath(args.work)

    if args.tree:
        print(tree(args.work, args.tree[0], int(args.tree[1]), args.seed))
        return
    args.binary = os.path.abspath(args.binary)
    if not os.access(args.binary, os.X_OK):
        sys.exit("suite: no executable at %s (build it, or pass its path)" % args.binary)
    cases = CASES
    if args.cases:
        wanted = args.cases.split(",")
        unknown = set(wanted) - {c[0] for c in CASES}
        if unknown:
            sys.exit("suite: unknown case(s) %s" % ", ".join(sorted(unknown)))
        cases = [c for c in CASES if c[0] in wanted]

    for _, shape, size, _, _ in cases:
        tree(args.work, shape, size, args.seed)
    os.sync()  # no write-back of freshly generated trees during the timings

    describe(args)
    rows = []
    for label, shape, size, with_dot, layout in cases:
        print("measuring %s ..." % label, file=sys.stderr)
        rows.append(measure_case(args, label, shape, size, with_dot, layout))
    print_table(rows, args)
    print_targets(rows)
    print("\nrows written to %s" % write_tsv(rows, args))


if __name__ == "__main__":
    main()
