#!/bin/sh
# Checks the files a run of highnoon writes when asked (--dump-state, --frame-times, --record,
# --audio-out, --screenshot): a device the user names is written straight (/dev/null works, a full
# /dev/full fails with exit 1 and a message), a failed run leaves an earlier file exactly as it was
# and nothing half-written beside it, and a link at the name is replaced, never written through.
# Usage: outputs_test.sh path/to/highnoon
set -u
GAME=$1
. "$(dirname "$0")/../../support/test_script.sh"
export HIGHNOON_DATA_DIR="$DIR/data"

# run FLAG FILE [LIMIT]: a short run writing FILE through FLAG, under a file-size limit of LIMIT
# blocks when given; its exit code in $rc, its messages in $err.
run() {
  flag=$1 file=$2 limit=${3:-unlimited}
  case $flag in
    --screenshot) set -- --headless --frames 3 --screenshot "$file" ;;
    --audio-out) set -- --headless --frames 120 --audio-out "$file" ;;
    *) set -- --headless --autoplay --frames 120 --dump-every 1 "$flag" "$file" ;;
  esac
  # The messages come through a pipe: no file can be written under the limit.
  err=$( (trap '' XFSZ; ulimit -f "$limit"; "$GAME" "$@" 2>&1 >/dev/null; echo "exit $?") 2>&1 | cat)
  rc=${err##*exit }
}

for flag in --dump-state --frame-times --record --audio-out; do
  run "$flag" /dev/null
  [ "$rc" = 0 ] || fail "$flag /dev/null: $err"
  if [ -w /dev/full ]; then
    run "$flag" /dev/full
    [ "$rc" = 1 ] || fail "$flag /dev/full exited $rc: $err"
    case $err in *"/dev/full"*"No space left"*) ;; *) fail "$flag /dev/full: no clear message: $err" ;; esac
  fi
done

# A full disk, through a file-size limit: of nothing (the first write fails), and of 2 KB (the files
# written over the run fail in the middle of it).
for flag in --dump-state --frame-times --record --audio-out --screenshot; do
  file="$DIR/out-${flag#--}"
  for limit in 0 4; do
    case $flag$limit in --record4 | --screenshot4) continue ;; esac
    printf 'an earlier run\n' > "$file"
    run "$flag" "$file" "$limit"
    [ "$rc" = 1 ] || fail "$flag beyond a size limit of $limit blocks exited $rc: $err"
    [ "$(cat "$file")" = "an earlier run" ] || fail "$flag: a failed run changed the earlier file"
    leftovers=$(ls "$DIR" | grep -c "out-${flag#--}.")
    [ "$leftovers" -eq 0 ] || fail "$flag: a failed run left $(ls "$DIR" | grep "out-${flag#--}.")"
  done

  printf 'not yours\n' > "$DIR/precious"
  rm -f "$file"
  ln -s "$DIR/precious" "$file"
  run "$flag" "$file"
  [ "$rc" = 0 ] || fail "$flag through a link exited $rc: $err"
  [ "$(cat "$DIR/precious")" = "not yours" ] || fail "$flag wrote through the link at its name"
  { [ -f "$file" ] && [ ! -L "$file" ] && [ -s "$file" ]; } || fail "$flag: the file is not a file of its own"
  rm -f "$file"
done

# The frame-times file: its header, then seven fields a frame; headless frames count the draws
# (the null renderer runs the whole front end) and the program changes.
run --frame-times "$DIR/times.txt"
[ "$rc" = 0 ] || fail "--frame-times exited $rc: $err"
[ "$(head -n 1 "$DIR/times.txt")" = "# frame level state cpu_ms wall_ms draws programs" ] ||
  fail "--frame-times: the header is $(head -n 1 "$DIR/times.txt")"
bad=$(awk '!/^#/ && (NF != 7 || $6 !~ /^[0-9]+$/ || $7 !~ /^[0-9]+$/)' "$DIR/times.txt" | head -n 3)
[ -z "$bad" ] || fail "--frame-times: lines without seven fields or counts: $bad"
drawn=$(awk '!/^#/ && $6 > 0 && $7 > 0' "$DIR/times.txt" | wc -l)
[ "$drawn" -gt 100 ] || fail "--frame-times: only $drawn of 120 frames count draws and programs"

finish
