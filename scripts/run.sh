#!/usr/bin/env bash
# Sets up the machine, builds in Release what the walk-through needs, and runs
# it: a SQLite database file with a few rows, a command stored in a new
# command file and run through the data object, the API object, the DB2
# module and the SQLite ODBC driver into a result set, printed as a table.
# Its files stay in build/release/walkthrough.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare.sh build/release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target vantor_walkthrough
"$build/core/vantor_walkthrough" "$build/walkthrough"
