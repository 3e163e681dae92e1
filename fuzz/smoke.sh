#!/usr/bin/env bash
# Fuzz smoke run: builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for a fixed time on the seed
# corpus. Fails when a target crashes, hangs, leaks or breaks an invariant;
# the input that did it is left in the artifacts directory and printed.
#
#   fuzz/smoke.sh [seconds per target, default 60]
#
# Environment: PROTODIAG_FUZZ_BUILD (build directory, default build/fuzz),
# PROTODIAG_FUZZ_JOBS (build jobs).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${PROTODIAG_FUZZ_BUILD:-$root/build/fuzz}

# libFuzzer comes with clang's runtime (Debian: libclang-rt-14-dev).
have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer - -o /dev/null >/dev/null 2>&1
}
if ! have_libfuzzer; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
  fi
  have_libfuzzer || { echo "fuzz smoke: clang with libFuzzer is not available" >&2; exit 1; }
fi

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPROTODIAG_FUZZ=ON -DPROTODIAG_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  >/dev/null
cmake --build "$build" --target fuzz_all ${PROTODIAG_FUZZ_JOBS:+-j "$PROTODIAG_FUZZ_JOBS"}

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
failed=0
while read -r target; do
  [ -n "$target" ] || continue
  # A fresh working corpus for each run: the committed seeds stay as they are.
  work=$(mktemp -d)
  seeds=("$root/fuzz/corpus")
  case "$target" in
    fuzz_run) seeds+=("$root/fuzz/corpus_run") ;;
  esac
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -max_len=16384 -dict="$root/fuzz/protodiag.dict" -artifact_prefix="$artifacts/$target-" \
      -print_final_stats=1 "$work" "${seeds[@]}" >"$build/fuzz/$target.log" 2>&1; then
    failed=1
    echo "!! $target failed; last lines of $build/fuzz/$target.log:"
    tail -n 40 "$build/fuzz/$target.log"
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov:' "$build/fuzz/$target.log" |
      tail -n 3
  fi
  rm -rf "$work"
done <"$build/fuzz/targets.txt"

# The page's family layout is script: node fuzzes it for the same time,
# its random layouts bounded by the clock rather than by a count.
if command -v node >/dev/null 2>&1; then
  echo "== family_layout_fuzz.mjs: ${seconds}s"
  node "$root/fuzz/family_layout_fuzz.mjs" 100000000 "$RANDOM" "$seconds" || failed=1
else
  echo "== family_layout_fuzz.mjs skipped: no node"
fi

if [ "$failed" != 0 ]; then
  echo "fuzz smoke: FAILED (inputs in $artifacts)"
  exit 1
fi
echo "fuzz smoke: all targets ran ${seconds}s without a fault"
