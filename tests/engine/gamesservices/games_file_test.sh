#!/bin/sh
# The games-services file between the real programs: a saved game at the last version the file can
# hold, a file left mid-write by a killed program, the modes of what is made, errors that name the
# file. The game is driven by scripted taps: the home screen's sync button, then "Yes".
# Usage: games_file_test.sh path/to/highnoon path/to/highnoon-data path/to/hn-games-sql
set -u
GAME=$1
DATA=$2
SQL=$3
. "$(dirname "$0")/../../support/test_script.sh"
# Nothing of this run reaches the user's own folders.
export HIGHNOON_DATA_DIR="$DIR/none" XDG_CONFIG_HOME="$DIR/config"
umask 022
LAST=9223372036854775807

mode() { stat -c %a "$1" 2>/dev/null || echo none; }

# plant FOLDER VERSION: FOLDER/games-services.db with an account, a board and the saved game
# "SaveGame" ("planted", no play time) at VERSION.
plant() {
  mkdir -m 700 "$1"
  "$DATA" network on --db "$1/games-services.db" || fail "network on made no database"
  "$SQL" "$1/games-services.db" "
    INSERT INTO account(id, player_id, name, created_ms) VALUES (1, 'local-planted', 'Planted', 0);
    INSERT INTO leaderboards(board, created_ms) VALUES ('board', 0);
    INSERT INTO leaderboard_scores(board, player_id, name, score, seq) VALUES ('board', 'local-planted', 'Planted', 77, 1);
    INSERT INTO saved_games(player_id, name, data, played_ms, description, cover_png, modified_ms, version)
      VALUES ('local-planted', 'SaveGame', x'00', 0, 'planted', NULL, 0, $2);" || fail "cannot plant the saved game"
}

# The consent form of a fresh installation, the sync button, "Yes"; the cloud copy holds no play
# time, so the game's data is uploaded.
cat > "$DIR/sync.txt" <<'EOF'
0.2  tap 0 270 325
0.8  tap 0 60 755
1.4  tap 0 377 365
EOF
# sync FOLDER: the game plays with its data there and syncs by hand; its errors are in FOLDER/err.
sync() {
  HIGHNOON_DATA_DIR="$1" "$GAME" --headless --input "$DIR/sync.txt" --frames 150 >"$1/out" 2>"$1/err"; rc=$?
  [ "$rc" -eq 0 ] || fail "the game exited $rc: $(cat "$1/err")"
  ! grep -q "runtime error" "$1/err" || fail "the sanitizer found: $(grep "runtime error" "$1/err")"
}
version() { "$DATA" cloud list --db "$1/games-services.db" | sed -n 's/.*"version": \(-\{0,1\}[0-9]*\).*/\1/p'; }

# A saved game one short of the last version takes its last write.
plant "$DIR/before" $((LAST - 1))
sync "$DIR/before"
[ "$(version "$DIR/before")" = "$LAST" ] || fail "the commit before the last version gave $(version "$DIR/before")"
"$DATA" cloud list --db "$DIR/before/games-services.db" | grep -q '"description": "Saved game at ' ||
  fail "the game did not upload: $(cat "$DIR/before/err")"

# At the last version: refused, the file named, the saved game as it was.
plant "$DIR/last" "$LAST"
sync "$DIR/last"
[ "$(version "$DIR/last")" = "$LAST" ] || fail "the commit at the last version gave $(version "$DIR/last")"
"$DATA" cloud list --db "$DIR/last/games-services.db" | grep -q '"description": "planted"' || fail "the saved game changed"
grep "$DIR/last/games-services.db" "$DIR/last/err" | grep -q "$LAST" ||
  fail "the refusal does not name the file and the version: $(cat "$DIR/last/err")"

# Private: the folders and the file the services make, whatever the mask; what the game wrote.
"$DATA" network off --db "$DIR/made/deeper/games.db" || fail "network off made no database"
for f in "$DIR/made" "$DIR/made/deeper"; do [ "$(mode "$f")" = 700 ] || fail "$f is $(mode "$f")"; done
[ "$(mode "$DIR/made/deeper/games.db")" = 600 ] || fail "the database is $(mode "$DIR/made/deeper/games.db")"
for f in "$DIR"/before/games-services.db*; do [ "$(mode "$f")" = 600 ] || fail "$f is $(mode "$f")"; done

# A file left mid-write: a writer killed before its commit leaves a hot journal (and, its cache
# spilled, pages of the change in the file). Each read-only command answers with the file as it was.
crash() {
  rm -f "$DIR/written"
  "$SQL" --crash "$1" "
    UPDATE saved_games SET data = zeroblob(400000), description = 'never committed';
    INSERT INTO settings(key, value) VALUES ('offline', '1') ON CONFLICT(key) DO UPDATE SET value = '1';
    DELETE FROM leaderboard_scores;" >"$DIR/written" &
  writer=$!
  n=0
  while [ ! -s "$DIR/written" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done
  kill -KILL $writer; wait $writer 2>/dev/null
  [ -s "$DIR/written" ] && [ -s "$1-journal" ] || fail "no hot journal was made"
}
plant "$DIR/crashed" 5
CRASHED="$DIR/crashed/games-services.db"
# command EXPECTED-TEXT ARGS...
for check in 'cloud list|"description": "planted"' 'cloud show SaveGame|"version": 5' \
             'leaderboard|"score": 77' 'network|on'; do
  command=${check%%|*}; want=${check#*|}
  crash "$CRASHED"
  out=$("$DATA" $command --db "$CRASHED" 2>"$DIR/err"); rc=$?
  [ "$rc" -eq 0 ] || fail "'$command' on a file left mid-write exited $rc: $(cat "$DIR/err")"
  case $out in *"$want"*) ;; *) fail "'$command' on a file left mid-write: $out" ;; esac
  [ ! -e "$CRASHED-journal" ] || fail "'$command' left the journal"
done

# Where the tool may not play the journal back (a read-only mount), it says what to do.
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  crash "$CRASHED"
  unshare -m sh -c '
    mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 77
    "$2" cloud list --db "$1/games-services.db" 2>"$3"' sh "$DIR/crashed" "$DATA" "$DIR/err"; rc=$?
  if [ "$rc" -ne 77 ]; then
    [ "$rc" -eq 1 ] || fail "cloud list of a crashed file on a read-only mount exited $rc"
    grep "$CRASHED" "$DIR/err" | grep -q "start the game once" || fail "no advice: $(cat "$DIR/err")"
    [ -s "$CRASHED-journal" ] || fail "the journal went on a read-only mount"
  fi
fi

# An error about the file names it: a database of the right version that lacks a table.
mkdir -m 700 "$DIR/short"
SHORT="$DIR/short/games-services.db"
"$SQL" "$SHORT" "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL); PRAGMA user_version = 1;" ||
  fail "cannot make the short database"
"$DATA" cloud list --db "$SHORT" 2>"$DIR/err" && fail "cloud list of a database without its table"
grep "no such table" "$DIR/err" | grep -q "$SHORT" || fail "the error does not name the file: $(cat "$DIR/err")"

finish
