#!/bin/sh
# Starts the most complete program of the suite from the release build's staging tree.
set -eu
cd "$(dirname "$0")/.."
stage=build/release/stage/lib/orvida
for program in Lexidesk/lexidesk Recallo/recallo Parlando/parlando Lexidesk/lexbase; do
  if [ -x "$stage/$program" ]; then
    exec "$stage/$program" "$@"
  fi
done
echo "No program has been built yet: see README.md" >&2
exit 1
