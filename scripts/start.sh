#!/bin/sh
# Starts the most complete program of the suite with a window from the release build's staging
# tree: Recallo, until Lexidesk has its window (its command-line look-up works already).
set -eu
cd "$(dirname "$0")/.."
program=build/release/stage/lib/orvida/Recallo/recallo
if [ ! -x "$program" ]; then
  echo "Recallo has not been built yet: run ./scripts/run-main.sh (see README.md)" >&2
  exit 1
fi
exec "$program" "$@"
