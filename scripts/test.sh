#!/usr/bin/env bash
# Sets up the machine, builds every target with AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer, and runs all tests through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare.sh build/test

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 "$@"
