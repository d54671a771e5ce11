#!/bin/sh
# Checks the command line of highnoon-data: round trips, and that bad input changes nothing.
# Usage: cli_test.sh path/to/highnoon-data
set -u
TOOL=$1
DIR=$(mktemp -d)
PAYLOAD=$(mktemp)
trap 'rm -rf "$DIR" "$PAYLOAD"' EXIT
FILE="$DIR/prefs.dat"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect CODE COMMAND...: runs the tool, checks its exit code; its output is in $out.
expect() {
  code=$1; shift
  out=$("$TOOL" --data-dir "$DIR" "$@" 2>"$DIR/err"); rc=$?
  [ "$rc" -eq "$code" ] || fail "'$*' exited $rc, not $code: $(cat "$DIR/err")"
}
sum() { if [ -e "$FILE" ]; then cksum < "$FILE"; else echo none; fi; }
unchanged() {
  before=$(sum); expect "$@"; after=$(sum)
  [ "$before" = "$after" ] || fail "'$*' changed the preference file"
  [ -z "$(ls "$DIR" | grep -v -e '^prefs.dat$' -e '^err$')" ] || fail "'$*' left files: $(ls "$DIR")"
}

expect 0 --help
case $out in *"prefs set KEY TYPE VALUE"*) ;; *) fail "--help does not list the commands" ;; esac

# Cipher round trips, from an argument and from standard input (echo's line break is dropped).
expect 0 encrypt "UserData.BEST_SCORE_KEY"; cipher=$out
expect 0 decrypt "$cipher"; [ "$out" = "UserData.BEST_SCORE_KEY" ] || fail "decrypt gave '$out'"
piped=$(echo "UserData.BEST_SCORE_KEY" | "$TOOL" encrypt); [ "$piped" = "$cipher" ] || fail "encrypt from standard input differs"
plain=$(echo "$cipher" | "$TOOL" decrypt -); [ "$plain" = "UserData.BEST_SCORE_KEY" ] || fail "decrypt from standard input gave '$plain'"
expect 1 decrypt "not a cipher text"
expect 2 encrypt one two

# Nothing on disk yet: reading works and writes nothing.
unchanged 0 prefs dump
case $out in *'"exists": false'*) ;; *) fail "dump of no file: $out" ;; esac
unchanged 1 prefs get UserData.BEST_SCORE_KEY

# Typed entries.
expect 0 prefs set UserData.BEST_SCORE_KEY long 250
expect 0 prefs set UserData.FIRST_TIME_PLAY_KEY bool false
expect 0 prefs set Volume float 0.5
expect 0 prefs set Level int -3
expect 0 prefs set Saved datetime 2024-02-29T23:59:58.9876543Z
expect 0 prefs set Played timespan 1.02:03:04
expect 0 prefs get Level
case $out in *'"type": "int"'*'"value": -3'*) ;; *) fail "get Level: $out" ;; esac
expect 0 prefs dump
for want in '"UserData.BEST_SCORE_KEY"' '"value": "250"' '"value": 0.5' '"value": "1.02:03:04"' '"value": "2024-02-29T23:59:58.9876543Z"'; do
  case $out in *"$want"*) ;; *) fail "dump lacks $want" ;; esac
done

# Bad command lines: an error, exit 2, nothing written.
unchanged 2 prefs set Level int abc
unchanged 2 prefs set Level int 99999999999
unchanged 2 prefs set Level bool maybe
unchanged 2 prefs set Level colour red
unchanged 2 prefs set Saved datetime yesterday
unchanged 2 prefs set Level int
unchanged 2 prefs frobnicate
unchanged 2 prefs
unchanged 2 bogus
unchanged 2 --no-such-option prefs dump
unchanged 2

# Payloads: the data of one folder moves to another; a bad payload changes nothing.
expect 0 prefs set UserData.BEST_SCORE_KEY long 250
expect 0 payload export "$DIR/payload.txt"
expect 0 payload export --plain
case $out in *'"BestScore":250'*) ;; *) fail "plain payload: $out" ;; esac
OTHER=$(mktemp -d)
"$TOOL" --data-dir "$OTHER" payload import "$DIR/payload.txt" || fail "import into a fresh folder"
got=$("$TOOL" --data-dir "$OTHER" prefs get UserData.BEST_SCORE_KEY)
case $got in *250*) ;; *) fail "imported best score: $got" ;; esac
before=$(cksum < "$OTHER/prefs.dat")
echo "garbage" | "$TOOL" --data-dir "$OTHER" payload import - 2>/dev/null && fail "garbage payload accepted"
echo '[{"$type":"Nothing, AppModules"}]' | "$TOOL" --data-dir "$OTHER" payload import --plain - 2>/dev/null && fail "unknown module accepted"
# Values play never leaves are refused by name: a level below the first, a negative star count or time.
refused() {
  echo "$1" | "$TOOL" --data-dir "$OTHER" payload import --plain - 2>"$DIR/err" && fail "accepted $1"
  grep -qF "$2" "$DIR/err" || fail "refusal of $1: $(cat "$DIR/err")"
}
refused '[{"$type":"LevelUserData, AppModules","_datas":[{"Level":-7,"Star":-100}]}]' '"Level" is out of range: -7'
refused '[{"$type":"LevelUserData, AppModules","_datas":[{"Level":2,"Star":-100}]}]' '"Star" is out of range: -100'
refused '[{"$type":"UserData, AppModules","PlayTime":-60}]' '"PlayTime" is out of range: -60'
[ "$before" = "$(cksum < "$OTHER/prefs.dat")" ] || fail "a bad payload changed the data"
rm -rf "$OTHER" "$DIR/payload.txt"
unchanged 2 payload import

# One writer at a time: while another program holds the data folder (the game does, while it runs),
# a command that changes the data refuses, says why and changes nothing; reading still works.
expect 0 prefs set Level int 4
expect 0 payload export "$PAYLOAD"
if command -v flock >/dev/null 2>&1; then
  before=$(sum)
  flock "$DIR" "$TOOL" --data-dir "$DIR" prefs set Level int 5 2>"$DIR/err"; rc=$?
  [ "$rc" -eq 1 ] || fail "prefs set while the folder is held exited $rc"
  grep -q "in use by another program" "$DIR/err" || fail "prefs set while held: $(cat "$DIR/err")"
  flock "$DIR" "$TOOL" --data-dir "$DIR" payload import "$PAYLOAD" 2>/dev/null && fail "import while held"
  got=$(flock "$DIR" "$TOOL" --data-dir "$DIR" prefs get Level) || fail "get while held"
  case $got in *'"value": 4'*) ;; *) fail "get while held: $got" ;; esac
  [ "$before" = "$(sum)" ] || fail "a refused command changed the preference file"
fi

# A data folder that other users can write to (a shared place) is never written to.
SHARED=$(mktemp -d); chmod 0777 "$SHARED"
"$TOOL" --data-dir "$SHARED" prefs set Level int 1 2>"$DIR/err" && fail "wrote to a folder others can write to"
grep -q "others can write" "$DIR/err" || fail "shared folder: $(cat "$DIR/err")"
[ -z "$(ls -A "$SHARED")" ] || fail "wrote into a shared folder: $(ls -A "$SHARED")"
rm -rf "$SHARED"

# A full disk: an export that cannot be written fails, keeps the previous backup and leaves no file,
# whole or partial. First a file-size limit of nothing, then (where one may be mounted) a real small
# file system, then a full standard output.
expect 0 payload export "$DIR/backup.txt"; good=$(cksum < "$DIR/backup.txt")
# (The messages come through a pipe: no file can be written under that limit.)
msg=$(trap '' XFSZ; ulimit -f 0; "$TOOL" --data-dir "$DIR" payload export "$DIR/backup.txt" 2>&1; echo "exit $?")
case $msg in *"cannot write"*"exit 1") ;; *) fail "export beyond the size limit: $msg" ;; esac
[ "$good" = "$(cksum < "$DIR/backup.txt")" ] || fail "a failed export changed the previous backup"
(trap '' XFSZ; ulimit -f 0; "$TOOL" --data-dir "$DIR" payload export "$DIR/new.txt" 2>/dev/null) && fail "export beyond the size limit succeeded"
[ ! -e "$DIR/new.txt" ] || fail "a failed export left a file"
rm -f "$DIR/backup.txt"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  FULL=$(mktemp -d)
  unshare -m sh -c '
    mount -t tmpfs -o size=8k tmpfs "$1" || exit 77
    dd if=/dev/zero of="$1/fill" bs=1k count=8 2>/dev/null
    "$2" --data-dir "$3" payload export "$1/backup.txt" 2>/dev/null; rc=$?
    ls -A "$1" > "$3/listing"
    exit $rc' sh "$FULL" "$TOOL" "$DIR"; rc=$?
  if [ "$rc" -ne 77 ]; then
    [ "$rc" -eq 1 ] || fail "export to a full disk exited $rc"
    [ "$(cat "$DIR/listing")" = "fill" ] || fail "export to a full disk left: $(cat "$DIR/listing")"
  fi
  rm -f "$DIR/listing"; rmdir "$FULL"
fi
if [ -w /dev/full ]; then
  "$TOOL" --data-dir "$DIR" payload export > /dev/full 2>"$DIR/err" && fail "export to a full standard output succeeded"
  grep -q "No space left" "$DIR/err" || fail "export to a full standard output: $(cat "$DIR/err")"
fi

# A folder given as the payload file: a clear error, not a crash.
unchanged 1 payload import "$DIR"
grep -q "Is a directory" "$DIR/err" || fail "import of a folder: $(cat "$DIR/err")"

# A preference file that cannot be read is reported and left exactly as it is.
printf 'not a preference file' > "$FILE"
unchanged 1 prefs dump
unchanged 1 prefs get Level
unchanged 1 prefs set Level int 4
unchanged 1 payload import "$PAYLOAD"

# The local games services' database: listings of nothing, the network switch, bad input.
GAMES="$DIR/games.db"
expect 0 cloud list --db "$GAMES"; [ "$out" = "[]" ] || fail "cloud list of no database: $out"
[ ! -e "$GAMES" ] || fail "a listing made the database"
expect 0 leaderboard --db "$GAMES"; [ "$out" = "[]" ] || fail "leaderboard of no database: $out"
expect 0 network --db "$GAMES"; [ "$out" = "on" ] || fail "network of no database: $out"
expect 0 network off --db "$GAMES"
expect 0 network --db "$GAMES"; [ "$out" = "off" ] || fail "network after off: $out"
expect 0 network on --db "$GAMES"
expect 2 network maybe --db "$GAMES"
expect 2 cloud show
expect 2 cloud show --db
expect 1 cloud show SaveGame --db "$GAMES"
expect 1 cloud delete SaveGame --db "$GAMES"
printf 'not a database' > "$GAMES"
before=$(cksum < "$GAMES")
expect 1 cloud list --db "$GAMES"
expect 1 cloud delete SaveGame --db "$GAMES"
expect 1 network off --db "$GAMES"
[ "$(cksum < "$GAMES")" = "$before" ] || fail "a damaged database was changed"
[ -z "$(ls "$DIR" | grep unreadable)" ] || fail "the tool moved a damaged database"
rm -f "$GAMES"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all good"
