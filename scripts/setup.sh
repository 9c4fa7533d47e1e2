#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
# This is the only place packages are named. Safe to run again: nothing is
# fetched when everything is already installed.
set -euo pipefail

packages=(
  # toolchain (lld links faster than GNU ld)
  g++ cmake ninja-build ccache pkg-config lld
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev clang
  # the formatting and include-direction checks of the test script
  clang-format python3-minimal
  # libraries
  libsqlite3-dev libpugixml-dev
  # the independent XML reader the tests of XML files check them with, and
  # the HTML parser of its library that published pages are read with
  libxml2-utils libxml2-dev
  # published web sites: jQuery Mobile and jQuery for smartphone pages
  # (Mobile 1.4.5 runs on jQuery 1.x only, which python3-xstatic-jquery
  # ships), and the headless browser and its driver that load them in tests
  libjs-jquery libjs-jquery-mobile python3-xstatic-jquery chromium chromium-driver
  # domain logon of the policy manager, and the PAM stand-in its tests run against
  libpam0g-dev libpam-wrapper
  # independent compound-file reader/writer used by interoperability tests,
  # and its library, which the side-by-side storage benchmark links
  libgsf-bin libgsf-1-dev
  # the DB2 driver's call level interface (unixODBC), the data sources its
  # tests reach through it (the SQLite and PostgreSQL ODBC drivers, a
  # PostgreSQL server for a private test cluster), and the sqlite3 shell the
  # benchmark compares with
  unixodbc-dev odbcinst libsqliteodbc odbc-postgresql postgresql sqlite3
  # the SQL Server bridge's provider for real servers: FreeTDS's ODBC driver
  tdsodbc
  # command files given as an http URL are downloaded with libcurl
  libcurl4-openssl-dev
  # the loopback web host that runs generated pages
  libcpp-httplib-dev
  # new workbooks of the spreadsheet output, written as .xlsx, and read back
  # whole before they replace a file
  libxlsxwriter-dev libminizip-dev
  # existing workbooks and showing results go through LibreOffice Calc over
  # UNO: Calc without its desktop parts, and the SDK whose cppumaker makes the
  # UNO headers at build time
  libreoffice-calc-nogui libreoffice-dev
  # the keyed seal of the policy file (HMAC-SHA-256)
  libssl-dev
  # results handed to "the associated program" open through xdg-open
  xdg-utils
  # the window layer: Qt 6 Widgets with its own texts in Japanese, and the
  # Japanese font the Windows faces map to
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic
  # the program's window under a virtual X server in tests (xvfb-run needs
  # xauth), and Qt's xcb and offscreen platform plugins
  xvfb xauth qt6-qpa-plugins
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
