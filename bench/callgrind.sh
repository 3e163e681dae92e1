#!/bin/sh
# Instruction count of one protodiag run on the generated tree of 10,000
# prototypes (seed 1), under valgrind --tool=callgrind: the repeatable figure
# to compare commits with, as wall times on a shared machine are not.
#
#   bench/callgrind.sh [BINARY] [SIZE]
#
# BINARY defaults to build/release/protodiag, SIZE to 10000.  Prints the total
# instruction count (Ir) and the functions with the most instructions
# (inclusive and exclusive); the raw profile stays in WORK/callgrind/ for
# callgrind_annotate or kcachegrind.  A build with -g (RelWithDebInfo) gives
# line-level detail; the count itself is that of the binary given.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
binary=${1:-$repo/build/release/protodiag}
size=${2:-10000}
work=${BENCH_WORK:-/tmp/protodiag-bench}
command -v valgrind >/dev/null 2>&1 || { echo "callgrind.sh: valgrind is missing (apt-get install valgrind)" >&2; exit 1; }
[ -x "$binary" ] || { echo "callgrind.sh: no executable at $binary" >&2; exit 1; }

tree=$(python3 "$here/suite.py" --work "$work" --tree normal "$size")
rev=$(git -C "$repo" describe --always --dirty 2>/dev/null || echo unknown)
mkdir -p "$work/callgrind"
profile="$work/callgrind/callgrind.out.n$size.$rev"
log="$work/callgrind/valgrind.n$size.$rev.log"
# One warm run first, so the page cache holds the tree.
find "$tree/src" -name '*.li' -print0 | xargs -0 cat > /dev/null
status=0
valgrind --tool=callgrind --callgrind-out-file="$profile" --log-file="$log" \
  "$binary" "$tree/src" "$work/callgrind/out.svg" > /dev/null || status=$?

total=$(sed -n 's/^==[0-9]*== Collected : *//p' "$log")
echo "protodiag $rev on $size prototypes: $total instructions (Ir), exit status $status"
echo "profile: $profile"
echo
# The function table follows the "file:function" heading and its rule; long
# C++ signatures are cut at 150 columns.
top() {
  callgrind_annotate "$@" "$profile" 2>/dev/null |
    awk '/file:function/ { on = 1; getline; next } on && NF && n < 15 { print; n++ }' |
    cut -c1-150
}
echo "== inclusive (top 15) =="
top --inclusive=yes
echo
echo "== exclusive (top 15) =="
top
