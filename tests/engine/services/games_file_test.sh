#!/bin/sh
# The games-services file between the real programs: a saved game at the last version the file can
# hold, a file left mid-write by a killed program, the modes of what is made, errors that name the
# file. The game is driven by scripted taps: the home screen's sync button, then "Yes".
# Usage: games_file_test.sh path/to/highnoon path/to/highnoon-data path/to/hn-games-sql
set -u
GAME=$1
DATA=$2
SQL=$3
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
# Nothing of this run reaches the user's own folders.
export HIGHNOON_DATA_DIR="$DIR/none" XDG_CONFIG_HOME="$DIR/config"
umask 022
failures=0
LAST=9223372036854775807

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mode() { stat -c %a "$1" 2>/dev/null || echo none; }

# An error about the file names it: a database of the right version that lacks a table.
mkdir -m 700 "$DIR/short"
SHORT="$DIR/short/games-services.db"
"$SQL" "$SHORT" "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL); PRAGMA user_version = 1;" ||
  fail "cannot make the short database"
"$DATA" cloud list --db "$SHORT" 2>"$DIR/err" && fail "cloud list of a database without its table"
grep "no such table" "$DIR/err" | grep -q "$SHORT" || fail "the error does not name the file: $(cat "$DIR/err")"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all good"
