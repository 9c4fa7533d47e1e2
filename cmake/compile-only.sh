#!/bin/sh
# Compiler launcher for sources that are only checked: runs the compile
# (given -fsyntax-only, it writes no object) and leaves an empty file where
# the object would be, so that the build tool sees the step done and runs it
# again only when the source or a header it includes changes.
"$@" || exit
while [ $# -gt 1 ]; do
  if [ "$1" = -o ]; then
    : >"$2"
    exit 0
  fi
  shift
done
