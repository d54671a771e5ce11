#!/bin/sh
# The automatic player keeps away from the player's data: a data folder holding the player's
# preferences and cloud save (a games-services file with a saved game and a leaderboard score) is
# left byte for byte as it was by a long automatic run, a recorded one and its replay.
# Usage: player_data_test.sh path/to/highnoon path/to/hn-plant-cloud-save [LEVELS]
set -u
GAME=$1
PLANT=$2
# 150 levels by default. The bot's best score passes the planted one within a few levels, and the
# planted save's bytes are no payload of the game (they count as no play time), so the first
# automatic sync would upload over them: a report or an upload to the player's file shows at once.
LEVELS=${3:-150}
. "$(dirname "$0")/../../support/test_script.sh"

DATA="$DIR/data"
mkdir -m 700 "$DATA"
export HIGHNOON_DATA_DIR="$DATA"
# The temporary folders the runs make for themselves, here where they can be counted.
mkdir "$DIR/tmp"
export TMPDIR="$DIR/tmp"
"$PLANT" "$DATA/games-services.db" || { echo "FAIL: cannot plant the cloud save"; exit 1; }
# A preference file and a consent that no store can read: a store that opened them would move them
# aside or write over them.
printf 'the player preferences\n' > "$DATA/prefs.dat"
printf '{"answer": "the player"}\n' > "$DATA/ads_consent.json"
chmod 600 "$DATA"/*

# Every file of the data folder with its bytes' checksum, and what else is there.
snapshot() { (cd "$DATA" && find . | LC_ALL=C sort | while read -r f; do
  if [ -f "$f" ]; then printf '%s %s\n' "$f" "$(cksum < "$f")"; else printf '%s\n' "$f"; fi
done); }
before=$(snapshot)

# run NAME ARGS...: runs the game, which must end well; its output is in $out.
run() {
  name=$1; shift
  out=$("$GAME" "$@" 2>"$DIR/err"); rc=$?
  [ "$rc" -eq 0 ] || fail "$name exited $rc: $(cat "$DIR/err")"
  after=$(snapshot)
  [ "$after" = "$before" ] || fail "$name changed the data folder: was
$before
now
$after"
  [ -z "$(ls -A "$DIR/tmp")" ] || fail "$name left its folder behind: $(ls -A "$DIR/tmp")"
}

start=$(date +%s)
run "--autoplay --levels $LEVELS" --headless --seed 11 --autoplay --levels "$LEVELS"
case $out in *"autoplay: $LEVELS levels"*) ;; *) fail "the long run did not play its $LEVELS levels: $out" ;; esac
echo "$LEVELS levels in $(($(date +%s) - start)) s"

run "--record" --headless --seed 12 --autoplay --levels 2 --record "$DIR/run.txt"
run "--replay" --headless --replay "$DIR/run.txt"
case $out in *"replay matches"*) ;; *) fail "the replay did not match: $out" ;; esac

finish
