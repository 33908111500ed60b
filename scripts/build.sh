#!/bin/sh
# Developer helper: configures and builds targets of one preset while holding a lock, so
# that several people working in one checkout share the build instead of fighting over it.
#   scripts/build.sh [--preset dev] [target ...]
set -eu
cd "$(dirname "$0")/.."
preset=dev
if [ "${1:-}" = "--preset" ]; then preset=$2; shift 2; fi
exec flock /tmp/orvida-build-"$preset".lock sh -c '
  preset=$1; shift
  # Configure every time: a folder that gained its CMakeLists.txt is picked up at once.
  cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    for t in "$@"; do set -- "$@" --target "$t"; shift; done
    cmake --build build/$preset "$@"
  else
    cmake --build build/$preset
  fi' sh "$preset" "$@"
