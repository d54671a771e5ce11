#!/bin/sh
# Checks the command line of highnoon-data: round trips, and that bad input changes nothing.
# Usage: cli_test.sh path/to/highnoon-data
set -u
TOOL=$1
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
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
[ "$before" = "$(cksum < "$OTHER/prefs.dat")" ] || fail "a bad payload changed the data"
rm -rf "$OTHER" "$DIR/payload.txt"
unchanged 2 payload import

# A preference file that cannot be read is reported and left exactly as it is.
printf 'not a preference file' > "$FILE"
unchanged 1 prefs dump
unchanged 1 prefs get Level
unchanged 1 prefs set Level int 4

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all good"
