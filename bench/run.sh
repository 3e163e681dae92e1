#!/bin/sh
# Benchmark suite: protodiag against the I/O floor and against dot on generated
# trees of 1,000 to 100,000 prototypes and three pathological shapes.
#
#   bench/run.sh [BINARY] [--runs N] [--dot-runs N] [--seed S] [--work DIR]
#                [--timeout SECONDS] [--cases n1000,n10000,...]
#
# BINARY defaults to build/release/protodiag.  Trees are cached in --work
# (default $BENCH_WORK or /tmp/protodiag-bench).  See bench/README.md.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for tool in python3 find xargs cat head; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run.sh: $tool is missing" >&2; exit 1; }
done
if ! command -v dot >/dev/null 2>&1; then
  echo "run.sh: dot not found (Debian: apt-get install graphviz); its column stays empty" >&2
fi
exec python3 "$here/suite.py" "$@"
