#!/usr/bin/env bash
# Sets up the machine, builds in Release what the walk-through needs, and runs
# it in two halves. The first makes a SQLite database file with a few rows,
# stores a command in a new command file and runs it through the data
# object, the API object, the DB2 module and the SQLite ODBC driver into a
# result set, printed as a table. The second has the designer control open
# that command file, log on to the database, run the stored command to the
# display on its worker thread and print the count, then run it into a CSV
# file and an HTML file and print their paths and the CSV text.
# Its files stay in build/release/walkthrough.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare.sh build/release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target vantor_walkthrough vantor_designer_walkthrough
"$build/core/vantor_walkthrough" "$build/walkthrough"
"$build/designer/vantor_designer_walkthrough" "$build/walkthrough"
