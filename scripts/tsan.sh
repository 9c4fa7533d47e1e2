#!/usr/bin/env bash
# Builds the tests whose threads share data with ThreadSanitizer and runs
# them: the targets and test patterns named with vantor_thread_tests (result
# sets a fetch thread appends to, the designer's fetch loop and its worker,
# the grid growing and painting beside a worker, the API object's requests
# from many threads, the providers' type tables, the driver modules' slots,
# error information per thread, the text conversions). One build of just
# those targets; ctest runs each pattern as tsan:<pattern>. scripts/test.sh
# runs this too (before its own build, sourced in a subshell); extra arguments
# go to ctest.
set -euo pipefail
# (test.sh sources this file: its own path, not $0, finds the top.)
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source scripts/prepare.sh build/tsan

# Line tables only (-g1), as in scripts/test.sh.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE_THREAD=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DVANTOR_BENCHMARKS=OFF -DVANTOR_FUZZ=OFF "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target tsan_tests

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export QT_QPA_PLATFORM=offscreen
echo "The tests of data shared between threads, run with ThreadSanitizer:"
ctest --test-dir "$build" -N -L '^tsan$'
# Verbose, so that the log shows each test case run under the sanitizer.
ctest --test-dir "$build" -j "$jobs" --verbose -L '^tsan$' "$@"
