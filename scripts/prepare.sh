# Sourced by the build scripts from the top of the tree, with the default
# build folder as its argument: installs the packages and sets build (the
# folder, BUILD_DIR when given), jobs (JOBS, else every core) and launcher
# (cmake's ccache arguments when ccache is present).
# Once per run: a script that sources another (test.sh, tsan.sh) sets up once.
if [ -z "${VANTOR_SET_UP:-}" ]; then
  bash scripts/setup.sh
  export VANTOR_SET_UP=1
fi

build=${BUILD_DIR:-$1}
jobs=${JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Without these ccache refuses every compile that uses a precompiled
  # header, which is nearly all of them here.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
