#!/usr/bin/env bash
# Sets up the machine, builds in Release what the walk-through needs, and runs
# it in two halves. The first makes a SQLite database file with a few rows,
# stores a command in a new command file and runs it through the data
# object, the API object, the DB2 module and the SQLite ODBC driver into a
# result set, printed as a table. The second has the designer control open
# that command file, log on to the database, run the stored command to the
# display on its worker thread and print the count, then run it into a CSV
# file and an HTML file and print their paths and the CSV text. Last the
# program `vantor` starts on that command file, its remembered logon set to
# the database file, with the walk-through's settings: its window opens on
# the display, or without one it runs offscreen and writes a picture of its
# window to build/release/walkthrough/vantor.png.
# Its files stay in build/release/walkthrough.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/prepare.sh build/release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target vantor_walkthrough vantor_designer_walkthrough \
  vantor vantor_walkthrough_logon vantor_walkthrough_macro
build_abs=$(cd "$build" && pwd)
walk="$build_abs/walkthrough"
"$build/core/vantor_walkthrough" "$walk"
"$build/designer/vantor_designer_walkthrough" "$walk"

# The walk-through's settings, driver and ODBC set-up, as the halves above use them.
export VANTOR_USER_CONFIG_DIR="$walk/settings/user"
export VANTOR_MACHINE_CONFIG_DIR="$walk/settings/machine"
export XDG_DATA_HOME="$walk/settings/data"
export ODBCSYSINI="$build_abs/drivers/db2/odbc"
"$build/app/startup/vantor_walkthrough_logon" "$walk/goods.db"
# A menu-macro file of two macros over the same database, its commands
# inside it.
"$build/app/macro/vantor_walkthrough_macro" "$walk/goods.kqf" "$walk/goods.db" "$walk/demo.vmq"
echo "The menu macros: $build/app/vantor $walk/demo.vmq"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$build/app/vantor" /c "$walk/goods.kqf" --run
else
  # Qt keeps its runtime files in a private folder, which a session without
  # a display may not have.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$walk/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
  rm -f "$walk/vantor.png"
  QT_QPA_PLATFORM=offscreen "$build/app/vantor" /c "$walk/goods.kqf" --run \
    --screenshot "$walk/vantor.png"
  echo "The program's window: $walk/vantor.png"
fi
