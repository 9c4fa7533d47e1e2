# Sourced by the build scripts from the top of the tree, with the default
# build folder as its argument: installs the packages and sets build (the
# folder, BUILD_DIR when given), jobs (JOBS, else every core) and launcher
# (cmake's ccache arguments when ccache is present).
bash scripts/setup.sh

build=${BUILD_DIR:-$1}
jobs=${JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
