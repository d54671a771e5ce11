#!/bin/sh
# Checks the command line of highnoon: wrong flags and paths are refused before anything runs, a
# failed run says so, and a scripted tap drives the arena viewer.
# Usage: cli_test.sh path/to/highnoon
set -u
GAME=$1
. "$(dirname "$0")/../../tests/support/test_script.sh"
# The game keeps its player data in a folder of this run, never in the user's own.
export HIGHNOON_DATA_DIR="$DIR/data"

# expect CODE ARGS...: runs the game, checks its exit code; its output is in $out, errors in $err.
expect() {
  code=$1; shift
  out=$("$GAME" "$@" 2>"$DIR/err"); rc=$?
  err=$(cat "$DIR/err")
  [ "$rc" -eq "$code" ] || fail "'$*' exited $rc, not $code: $err"
}
# refused OPTION ARGS...: a wrong command line: exit 2, an error naming OPTION, nothing run.
refused() {
  option=$1; shift
  expect 2 "$@"
  case $err in *"$option"*) ;; *) fail "'$*': the error does not name $option: $err" ;; esac
  [ -z "$out" ] || fail "'$*' ran anyway: $out"
}

expect 0 --help
case $out in *"--frames N"*"Exit status"*) ;; *) fail "--help does not describe the options" ;; esac

mkdir "$DIR/folder"
printf '0.1 tap 0 10 10\n' > "$DIR/tap.txt"
refused --frames --headless --frames 4294967297
refused --frames --headless --frames -1
refused --frames --headless --frames 12x
refused --frames --headless --frames
refused --seed --headless --seed 99999999999
refused --seed --headless --seed
refused --window --headless --window 0x960
refused --window --headless --window 540x
refused --window --headless --window 540x99999
refused --scene --headless --scene
refused --scene --scene --headless
refused --input --headless --input "$DIR/folder"
refused --input --headless --input "$DIR/none.txt"
refused --input --headless --input --frames 3
refused --screenshot --headless --frames 2 --screenshot "$DIR/folder"
refused --screenshot --headless --frames 2 --screenshot "$DIR/none/shot.png"
refused --screenshot --headless --screenshot ""
refused --frame-times --headless --autoplay --frame-times "$DIR/none/times.txt"
refused --frobnicate --headless --frobnicate
refused stray --headless stray
refused --offscreen --headless --offscreen
refused --navmesh --headless --navmesh --scene Nothing
refused --arena --headless --scene PeopleSandbox --arena 10
refused --autoplay --headless --autoplay draw
refused --skill --headless --autoplay --skill 2
refused --continue --headless --autoplay --continue sometimes
refused --levels --headless --autoplay --levels 0
refused --skill --headless --autoplay win --skill 0.5
refused --continue --headless --autoplay lose --continue always
refused --autoplay --headless --autoplay lose --scene PeopleSandbox
refused --record --headless --record "$DIR/run.txt"
[ ! -e "$DIR/none" ] || fail "a refused screenshot made its folder"

# Understood but failing: exit 1 with the reason.
expect 1 --headless --frames 2 --scene NoSuchScene
case $err in *NoSuchScene*) ;; *) fail "the missing scene is not named: $err" ;; esac
printf '0.1 tap 0 10 10\n0.2 jump 0 1 1\n' > "$DIR/bad.txt"
expect 1 --headless --frames 2 --input "$DIR/bad.txt"
case $err in *"bad.txt:2:"*) ;; *) fail "the bad script line is not named: $err" ;; esac

# A run and a screenshot.
expect 0 --headless --frames 3 --seed -5 --window 300x400
expect 0 --headless --frames 2 --screenshot "$DIR/shot.png"
[ -s "$DIR/shot.png" ] || fail "no screenshot"
case $out in *"screenshot written"*) ;; *) fail "the screenshot is not reported: $out" ;; esac

# Scripted taps reach the viewer as any touch does: the right third steps to the next arena, the
# middle shows the navigation overlay.
printf '0.1 tap 0 90%% 50%%\n0.3 tap 0 50%% 50%%\n' > "$DIR/taps.txt"
expect 0 --headless --verbose --frames 40 --scene Environment_00 --input "$DIR/taps.txt"
all="$out$err"
case $all in *"viewer: Environment_01"*) ;; *) fail "the scripted tap did not step the viewer: $all" ;; esac
case $all in *"Environment_01  Desert Mesa  [mesh]"*) ;; *) fail "the scripted tap did not show the overlay: $all" ;; esac

# The people sandbox: pairs come out and a tap fires along the aim line.
printf '3.0 tap 0 50%% 60%%\n' > "$DIR/shot.txt"
expect 0 --headless --verbose --scene PeopleSandbox --arena 4 --frames 240 --input "$DIR/shot.txt"
all="$out$err"
case $all in *"sandbox: shot 1 hits"*) ;; *) fail "the sandbox's tap did not fire: $all" ;; esac

# The game is what runs by default: a tap on PLAY starts the first play's tutorial, which ends in
# level 1 (the flow's states are logged with --verbose).
# The local ad network asks no consent here, so the tap reaches the game.
mkdir -p "$DIR/config/highnoon"
printf '{"consentRequired": false}\n' > "$DIR/config/highnoon/ads.json"
printf '0.6 tap 0 50%% 40%%\n' > "$DIR/play.txt"
XDG_CONFIG_HOME="$DIR/config" expect 0 --headless --verbose --frames 900 --input "$DIR/play.txt"
all="$out$err"
case $all in *"Tutorial"*"Play"*) ;; *) fail "a tap on PLAY did not run the tutorial into level 1: $all" ;; esac

# The automatic player aimed at the bystanders loses its level and refuses the continue.
expect 0 --headless --seed 3 --autoplay lose --levels 1
case $out in *"lost "*"bystanders lost"*"autoplay: 1 levels, 0 won"*) ;; *) fail "--autoplay lose did not lose: $out" ;; esac
case $out in *continue*) fail "--autoplay lose took the continue: $out" ;; esac

# A replay runs headless unless a window or offscreen drawing is asked for: without --headless it
# opens no window and draws nothing.
expect 0 --headless --seed 5 --autoplay --frames 240 --record "$DIR/replay.txt"
expect 0 --replay "$DIR/replay.txt"
case $out in *"headless; nothing is drawn"*"replay matches"*) ;; *) fail "--replay did not run headless: $out" ;; esac

# The state dump names the people's and the gunslinger's states, as it does the level's.
expect 0 --headless --seed 6 --autoplay --frames 600 --dump-state "$DIR/dump.jsonl" --dump-every 120
grep -q '"gunslinger":{"state":"[A-Z][a-z]*"' "$DIR/dump.jsonl" || fail "the gunslinger's state is not named: $(tail -1 "$DIR/dump.jsonl")"
grep -q '"kind":"[a-z]*","state":"[A-Z][a-z]*"' "$DIR/dump.jsonl" || fail "the people's states are not named: $(tail -1 "$DIR/dump.jsonl")"
! grep -q '"state":[0-9]' "$DIR/dump.jsonl" || fail "a state is dumped as a number: $(grep -m1 '"state":[0-9]' "$DIR/dump.jsonl")"

finish
