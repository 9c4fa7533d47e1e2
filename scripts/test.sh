#!/usr/bin/env bash
# Sets up the machine, checks that every C++ file follows the root
# .clang-format and that includes keep to the layers' directions, builds
# and runs the tests whose threads share data with ThreadSanitizer
# (scripts/tsan.sh), builds every target with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (every public header also on
# its own), starts a private PostgreSQL cluster, and runs all tests through
# ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare.sh build/test

# Formatting: every tracked C++ file as clang-format writes it with the root
# .clang-format. Checked before building so that a failure is quick.
check_format() {
  local report files
  if report=$(git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 clang-format --style=file --dry-run --Werror 2>&1); then
    return 0
  fi
  files=$(grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u ||
    true)
  if [ -n "$files" ]; then
    echo "These files do not follow .clang-format (run clang-format -i on them):" >&2
    sed 's/^/  /' <<<"$files" >&2
  else
    echo "The formatting check could not run:" >&2
    echo "$report" >&2
  fi
  return 1
}
check_format

# Include directions: no relative includes, no include across a forbidden
# line between layers, no cycle among the folders of core/src and designer/.
/usr/bin/python3 scripts/includes.py

# The tests of data shared between threads, in a ThreadSanitizer build of
# their targets beside the main one (the two sanitizers exclude each other),
# built and run first. A quick check of some folders (TARGETS) leaves it out
# unless TARGETS names tsan_tests. Run in a subshell, traced as this script
# is, with no arguments: those given here are for the main run of ctest.
# VANTOR_DROP_TSAN_BUILD=1 (CI) removes its folder once its tests pass, so
# that the two builds never take the disk at once.
if [ -z "${TARGETS:-}" ] || [[ " $TARGETS " == *" tsan_tests "* ]]; then
  (
    set --
    BUILD_DIR="${build}-tsan"
    source scripts/tsan.sh
  )
  if [ "${VANTOR_DROP_TSAN_BUILD:-}" = 1 ]; then
    rm -rf "${build}-tsan"
  fi
fi

# Line tables only (-g1): enough for the sanitizers' stack traces, at a
# fraction of the disk that full debug information takes in every object
# and precompiled header.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 "${launcher[@]}"
# Files that share unity units must not define the same internal names,
# whichever batch each falls in today (cmake lists them when configuring).
/usr/bin/python3 scripts/unity.py "$build/vantor_unity_sources.txt"
# TARGETS (space-separated) builds only those targets, for a quick check of
# one folder's tests; CI builds everything.
if [ -n "${TARGETS:-}" ]; then
  read -r -a targets <<<"$TARGETS"
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
else
  # The header checks first, on their own, so that their time shows apart.
  cmake --build "$build" -j "$jobs" --target header_checks
  cmake --build "$build" -j "$jobs"
fi

# A private PostgreSQL cluster for the tests of the DB2 driver that reach a
# client/server data source; stopped and removed on exit, also when tests
# fail. When it cannot start, those tests fail and say so.
if cluster=$(bash scripts/pgcluster.sh start); then
  eval "$cluster"
  trap 'bash scripts/pgcluster.sh stop "$VANTOR_PG_DIR"' EXIT
else
  echo "The PostgreSQL test cluster did not start; the tests that need it will fail." >&2
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 "$@"
