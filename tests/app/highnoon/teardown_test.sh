#!/bin/sh
# Runs of the automatic player that end early end as cleanly as those that end well: a recording
# that cannot be written, a replay that does not match its recording and a scene with nobody to
# play against each exit 1 with their reason, and nothing goes wrong on the way out (under the
# sanitizer build a use of memory already given back is a report on stderr).
# Usage: teardown_test.sh path/to/highnoon
set -u
GAME=$1
. "$(dirname "$0")/../../support/test_script.sh"
export HIGHNOON_DATA_DIR="$DIR/data"

# ends CODE REASON ARGS...: the run exits CODE, says REASON on stderr, and reports nothing else
# going wrong.
ends() {
  code=$1 reason=$2; shift 2
  "$GAME" "$@" >"$DIR/out" 2>"$DIR/err"; rc=$?
  err=$(head -5 "$DIR/err")
  [ "$rc" -eq "$code" ] || fail "'$*' exited $rc, not $code: $err"
  case $err in *"$reason"*) ;; *) fail "'$*' does not say \"$reason\": $err" ;; esac
  case $err in *Sanitizer* | *"runtime error"*) fail "'$*' went wrong on its way out: $err" ;; esac
}

ends 1 "cannot write the recording /dev/full" --headless --autoplay --frames 120 --record /dev/full

ends 0 "" --headless --seed 4 --autoplay --frames 120 --record "$DIR/run.txt"
sed 's/^#@ hash .*/#@ hash 0000000000000000/' "$DIR/run.txt" > "$DIR/other.txt"
ends 1 "the recording on 0000000000000000" --headless --replay "$DIR/other.txt"

ends 1 "has no people to play against" --headless --autoplay --frames 10 --scene UiGallery

finish
