#!/bin/sh
# Installs the dependencies, builds the suite and starts its main program from the build tree.
# Arguments are passed on to the program.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./scripts/start.sh "$@"
