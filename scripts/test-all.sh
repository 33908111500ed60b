#!/bin/sh
# Installs the dependencies, then builds and runs every test: the release build, the same tests
# under AddressSanitizer + UndefinedBehaviorSanitizer, and each fuzz target for a short time.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

for preset in release asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 900
done

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target fuzz_all
ctest --preset fuzz -L '^fuzz$' -j "$jobs"
