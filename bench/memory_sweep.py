#!/usr/bin/env python3
"""Runs protodiag out of memory at every point of a run, and counts how each run ended.

Two ways of running out:
  alloc   the failing-malloc preload (src/testing/failing_malloc_preload.cc,
          built as build/<preset>/libpd_failing_malloc.so) makes the K-th
          allocation fail ("once"), or every allocation from the K-th on
          ("from"), for K = 1 to the number of allocations a full run makes
          (counted first) plus a margin, as the threads move the count a
          little from one run to the next;
  limit   `ulimit -v` (RLIMIT_AS) of L KiB, for L from --low to --high in
          steps of --step.

Every run is compared with the unlimited run of the same binary, tree and
output, and counted in one of:
  aborted        status 134 or a signal
  aborted-early  (from only) the same, when K is at most the number of
                 allocations made before main, which the C++ runtime makes
                 (its reserve for exceptions): with every allocation from
                 there failing, no exception can be thrown at all
  exit0-other    status 0, but standard output or the output file differ
  exit0-full     status 0 and the full run's bytes
  message        status 1, standard output the full run's up to some point and
                 then the out-of-memory message, nothing on standard error, and
                 the output file absent or the full one up to some point
  not-started    (limit only) the binary cannot even print its usage text
  other          anything else (shown)

Usage:
  bench/memory_sweep.py --binary build/release/protodiag \
      --preload build/release/libpd_failing_malloc.so --tree examples --output svg
  bench/memory_sweep.py --binary build/release/protodiag --tree T --output html \
      --way limit --low 4000 --high 12000 --step 20

Uses the standard library only.
"""

import argparse
import collections
import concurrent.futures
import itertools
import os
import resource
import shutil
import subprocess
import sys
import tempfile

MESSAGE = b"M\xe9moire insuffisante!\n"


def run(binary, tree, output, env=None, limit_kib=None, args=None):
    """Runs the binary; returns (status, stdout, stderr, output bytes or None)."""
    def limit():
        if limit_kib is not None:
            size = limit_kib * 1024
            resource.setrlimit(resource.RLIMIT_AS, (size, size))
    full_env = dict(os.environ)
    full_env.update(env or {})
    argv = [binary] + (args if args is not None else [tree, output])
    p = subprocess.run(argv, env=full_env, capture_output=True, preexec_fn=limit, check=False)
    status = p.returncode if p.returncode >= 0 else 128 - p.returncode
    document = None
    if os.path.exists(output):
        with open(output, "rb") as f:
            document = f.read()
        os.unlink(output)
    return status, p.stdout, p.stderr, document


def classify(result, full_out, full_doc):
    status, out, err, doc = result
    if status == 134 or status > 128:
        return "aborted"
    if status == 0:
        return "exit0-full" if out == full_out and doc == full_doc and not err else "exit0-other"
    if (status == 1 and not err and out.endswith(MESSAGE)
            and full_out.startswith(out[:-len(MESSAGE)])
            and (doc is None or full_doc.startswith(doc))):
        return "message"
    return "other"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", required=True)
    ap.add_argument("--tree", required=True)
    ap.add_argument("--output", choices=["svg", "html"], default="svg")
    ap.add_argument("--way", choices=["alloc", "limit"], default="alloc")
    ap.add_argument("--preload", help="the failing-malloc library (way alloc)")
    ap.add_argument("--modes", default="once,from", help="way alloc: once, from or both")
    ap.add_argument("--margin", type=int, default=64, help="way alloc: K past the count")
    ap.add_argument("--low", type=int, default=4096, help="way limit: first limit, KiB")
    ap.add_argument("--high", type=int, default=16384, help="way limit: last limit, KiB")
    ap.add_argument("--step", type=int, default=20, help="way limit: step, KiB")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--show", type=int, default=5, help="runs of each odd kind to show")
    opts = ap.parse_args()
    binary = os.path.abspath(opts.binary)
    work = tempfile.mkdtemp(prefix="protodiag-sweep-")
    run_numbers = itertools.count(1)  # next() is atomic: the runs' threads share it

    def fresh_output():
        return os.path.join(work, "d%d.%s" % (next(run_numbers), opts.output))

    base_env = {}
    if opts.way == "alloc":
        if not opts.preload:
            sys.exit("--preload is needed for --way alloc")
        base_env["LD_PRELOAD"] = os.path.abspath(opts.preload)
    count_file = os.path.join(work, "count")
    status, full_out, err, full_doc = run(
        binary, opts.tree, fresh_output(), dict(base_env, PROTODIAG_ALLOCATION_COUNT=count_file))
    if status != 0 or err:
        sys.exit("the full run failed: status %d, %r" % (status, err[:200]))

    cases = []
    before_main = 0
    if opts.way == "alloc":
        with open(count_file) as f:
            counts_read = [int(n) for n in f.read().split()]
        allocations = counts_read[0]
        before_main = counts_read[2] if len(counts_read) > 2 else 0
        print("%s, %s: %d allocations in the full run (%d before main), %d bytes of standard output"
              % (opts.tree, opts.output, allocations, before_main, len(full_out)))
        for mode in opts.modes.split(","):
            for k in range(1, allocations + opts.margin + 1):
                env = dict(base_env, PROTODIAG_FAIL_ALLOCATION=str(k))
                if mode == "from":
                    env["PROTODIAG_FAIL_FROM"] = "1"
                cases.append((mode, k, env, None))
    else:
        print("%s, %s: limits %d to %d KiB by %d" % (opts.tree, opts.output, opts.low, opts.high, opts.step))
        for kib in range(opts.low, opts.high + 1, opts.step):
            cases.append(("limit", kib, {}, kib))

    def one(case):
        mode, k, env, kib = case
        if kib is not None:
            help_status = run(binary, opts.tree, fresh_output(), env, kib, ["-help"])[0]
            if help_status != 0:
                return mode, k, "not-started", None
        result = run(binary, opts.tree, fresh_output(), env, kib)
        kind = classify(result, full_out, full_doc)
        if kind == "aborted" and mode == "from" and k <= before_main:
            kind = "aborted-early"
        return mode, k, kind, result

    counts = collections.defaultdict(collections.Counter)
    odd = collections.defaultdict(list)
    with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
        for mode, k, kind, result in pool.map(one, cases):
            counts[mode][kind] += 1
            if kind in ("aborted", "exit0-other", "other") and len(odd[mode, kind]) < opts.show:
                odd[mode, kind].append((k, result))
    kinds = ["aborted", "aborted-early", "exit0-other", "exit0-full", "message", "not-started", "other"]
    for mode in counts:
        total = sum(counts[mode].values())
        print("  %-6s %6d runs: %s" % (mode, total, ", ".join(
            "%s %d" % (kind, counts[mode][kind]) for kind in kinds if counts[mode][kind])))
    for (mode, kind), runs in sorted(odd.items()):
        for k, (status, out, err, doc) in runs:
            print("    %s %s K=%d: status %d, stdout %d bytes ending %r, stderr %r, output %s"
                  % (mode, kind, k, status, len(out), out[-40:], err[:80],
                     "absent" if doc is None else "%d bytes" % len(doc)))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
