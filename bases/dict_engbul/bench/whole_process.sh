#!/bin/sh
# Whole-process look-up: `lexbase article WORD` against `dict` asking a local dictd that serves
# the same FreeDict data, side by side in one hyperfine run.
#   bases/dict_engbul/bench/whole_process.sh [BUILD_DIR] [WORD...]
# BUILD_DIR defaults to build/release. dictd is started on 127.0.0.1 (a free port) with a
# temporary configuration and stopped again at the end.
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
words=${*:-"house abyss large"}
lexbase=$build/stage/lib/orvida/Lexidesk/lexbase
[ -x "$lexbase" ] || { echo "no $lexbase: build the lexbase target of that preset first" >&2; exit 1; }
work=$(mktemp -d)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
chmod 755 "$work" # dictd drops its privileges before it reads the files
cat >"$work/dictd.conf" <<CONF
access { allow 127.0.0.1 }
database fd-eng-bul {
  data  /usr/share/dictd/freedict-eng-bul.dict.dz
  index /usr/share/dictd/freedict-eng-bul.index
}
CONF
dictd -c "$work/dictd.conf" -p "$port" --listen-to 127.0.0.1 --pid-file "$work/dictd.pid" -f
stop() {
  if [ -f "$work/dictd.pid" ]; then kill "$(cat "$work/dictd.pid")" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap stop EXIT
for i in 1 2 3 4 5 6 7 8 9 10; do
  dict -h 127.0.0.1 -p "$port" -d fd-eng-bul house >/dev/null 2>&1 && break
  sleep 0.2
done
for w in $words; do
  hyperfine -N --warmup 5 --runs 100 --export-json "$work/$w.json" \
    -n "lexbase article $w" "$lexbase article $w" \
    -n "dict $w (local dictd)" "dict -h 127.0.0.1 -p $port -d fd-eng-bul $w"
  python3 - "$work/$w.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("median %-32s %7.2f ms" % (r["command"], 1000 * r["median"]))
PY
done
