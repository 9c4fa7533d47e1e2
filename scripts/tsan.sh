#!/usr/bin/env bash
# Builds the tests whose threads share data with ThreadSanitizer and runs
# them: a result set that a fetch thread appends to while another thread
# reads it, and the grid growing and painting while a worker appends and
# turns its painting off and on. Not part of test.sh (the build takes several minutes); run it by
# hand after changing how threads share data. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare.sh build/tsan

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_SANITIZE_THREAD=ON \
  -DVANTOR_BENCHMARKS=OFF -DVANTOR_FUZZ=OFF "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target core_result_tests sheet_control_tests

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest --test-dir "$build" -j "$jobs" --output-on-failure -L 'core/result|sheet' \
  -R 'FetchThread|SheetUpdateFlag|SheetGrowth' "$@"
