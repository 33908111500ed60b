#!/bin/sh
# Starts the most complete program of the suite with a window from the release build's staging
# tree: Recallo, until Lexidesk has its window (its command-line look-up works already).
set -eu
cd "$(dirname "$0")/.."
stage=build/release/stage/lib/orvida
for program in Recallo/recallo; do
  if [ -x "$stage/$program" ]; then
    exec "$stage/$program" "$@"
  fi
done
echo "No program has been built yet: see README.md" >&2
exit 1
