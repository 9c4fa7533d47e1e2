#!/usr/bin/env bash
# Times the test command phase by phase on a fresh clone, the way a CI
# machine meets it: nothing built, no compiler cache.
#
#   CCACHE_DISABLE=1 JOBS=2 taskset -c 0,1 bash scripts/measure.sh [SOURCE [REF]]
#
# Clones SOURCE (a repository path or URL; this tree's repository when left
# out) at REF (its default branch when left out) into a new folder under
# MEASURE_DIR (/tmp), runs scripts/test.sh there traced, and prints how long
# each phase took: set-up, the formatting check, configure and build of the
# sanitizer build (with the share of the header checks and the fuzzer
# objects in it, from ninja's log), the ThreadSanitizer build and its tests,
# the PostgreSQL cluster, and the tests. The CPU limit, JOBS and
# CCACHE_DISABLE come from the caller and reach every step. The clone stays
# for inspection; its trace is in measure.trace, the table in measure.tsv.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
source=${1:-$(git -C "$here" rev-parse --path-format=absolute --git-common-dir)}
ref=${2:-}
dir=$(mktemp -d "${MEASURE_DIR:-/tmp}/ci-measure-XXXXXX")

git clone -q "$source" "$dir/tree"
if [ -n "$ref" ]; then
  git -C "$dir/tree" checkout -q "$ref"
fi
echo "Measuring $(git -C "$dir/tree" log -1 --format='%h %s') in $dir" >&2
echo "CPUs $(taskset -pc $$ | sed 's/.*: //'), JOBS=${JOBS:-all}, CCACHE_DISABLE=${CCACHE_DISABLE:-}" >&2

# Every command test.sh runs is traced with the time it starts; a phase runs
# from its first command to the next phase's first command.
# (bash takes no PS4 from the environment when run by root, hence set inside;
# the script is sourced with its own name as $0.)
status=0
(cd "$dir/tree" && bash -c 'PS4="+\${EPOCHREALTIME} "; set -x; . scripts/test.sh' scripts/test.sh \
  >"$dir/measure.log" 2>"$dir/measure.trace") || status=$?
end=$(date +%s.%N)

# The traced commands that start a phase, in the order test.sh runs them.
awk -v end="$end" '
  function phase(cmd) {
    if (cmd ~ /^bash scripts\/setup\.sh/) return "set-up"
    if (cmd ~ /^check_format/) return "format check"
    if (cmd ~ /^cmake -S .*-tsan/) return "tsan configure"
    if (cmd ~ /^cmake --build .*-tsan/) return "tsan build"
    if (cmd ~ /^ctest .*-tsan/ || cmd ~ /-tsan\/.*_tests/) return "tsan tests"
    if (cmd ~ /^cmake --build .*--target header_checks/) return "header checks"
    if (cmd ~ /^cmake -S /) return "configure"
    if (cmd ~ /^cmake --build /) return "build"
    if (cmd ~ /pgcluster\.sh start/) return "postgres start"
    if (cmd ~ /^ctest /) return "tests"
    return ""
  }
  /^\++[0-9]+\.[0-9]+ / {
    t = $1; sub(/^\++/, "", t)
    cmd = $0; sub(/^\++[0-9.]+ /, "", cmd)
    if (first == "") first = t
    p = phase(cmd)
    # The first line of a phase opens it; later commands of the same phase
    # (a second cmake --build) stay in it.
    if (p != "" && p != current) {
      if (current != "") took[current] += t - since
      else took["set-up"] += t - first
      if (!(p in seen)) { order[++n] = p; seen[p] = 1 }
      current = p; since = t
    }
  }
  END {
    if (current != "") took[current] += end - since
    for (i = 1; i <= n; i++) printf "%s\t%.0f\n", order[i], took[order[i]]
    printf "total\t%.0f\n", end - first
  }' "$dir/measure.trace" >"$dir/measure.tsv"

# Within the sanitizer build: how much of the compile time went to the
# header checks and to the clang objects of the fuzzers (ninja's log has
# each step's start and end in milliseconds; the share of the summed step
# time is applied to the wall time of the phase).
log="$dir/tree/build/test/.ninja_log"
if [ -f "$log" ]; then
  build_wall=$(awk -F'\t' '$1 == "build" { print $2 }' "$dir/measure.tsv")
  awk -F'\t' -v wall="${build_wall:-0}" '
    /^#/ { next }
    { d = $2 - $1; all += d
      if ($4 ~ /_headers\.dir\//) headers += d
      else if ($4 ~ /fuzz-objects\//) fuzz += d
      else if ($4 ~ /_tests?\.dir\/.*\.o$/) tests += d
      else if ($4 ~ /_bench\.dir\/.*\.o$/) bench += d
      else if ($4 ~ /\.o$/) objects += d
      else other += d }
    END {
      if (all == 0) exit
      printf "  of which header checks\t%.0f\n", wall * headers / all
      printf "  of which fuzzer objects\t%.0f\n", wall * fuzz / all
      printf "  of which test objects\t%.0f\n", wall * tests / all
      printf "  of which benchmark objects\t%.0f\n", wall * bench / all
      printf "  of which other objects\t%.0f\n", wall * objects / all
      printf "  of which linking and the rest\t%.0f\n", wall * other / all
    }' "$log" >"$dir/measure-build.tsv"
  # Shown right after the build line.
  awk -v extra="$dir/measure-build.tsv" '
    { print } $1 == "build" { while ((getline line < extra) > 0) print line }' \
    "$dir/measure.tsv" >"$dir/measure.tsv.new"
  mv "$dir/measure.tsv.new" "$dir/measure.tsv"
fi

echo "phase	seconds"
cat "$dir/measure.tsv"
if [ "$status" -ne 0 ]; then
  echo "scripts/test.sh failed ($status); see $dir/measure.log" >&2
fi
exit "$status"
