#!/bin/sh
# Runs highnoon on hostile files that a small scene or effect file can be: a trail of fifty million
# points and emission rates of 3e38 and 1e9 a second. Each run ends normally, quickly, with a line
# naming the field that was refused or clamped. The files sit in an asset folder of this run
# (HN_ASSETS): links to the repository's assets, with the hostile files beside or in place of them.
# Usage: hostile_files_test.sh path/to/highnoon path/to/assets
set -u
GAME=$1
ASSETS=$(cd "$2" && pwd) || exit 1
. "$(dirname "$0")/../../support/test_script.sh"
export HIGHNOON_DATA_DIR="$DIR/data"
mkdir -m 700 "$HIGHNOON_DATA_DIR"

# The asset folder: every entry a link, except scenes and templates, which are folders of links.
mkdir "$DIR/assets"
for entry in "$ASSETS"/*; do
  name=$(basename "$entry")
  if [ "$name" = scenes ] || [ "$name" = templates ]; then
    mkdir "$DIR/assets/$name"
    for file in "$entry"/*; do ln -s "$file" "$DIR/assets/$name/"; done
  else
    ln -s "$entry" "$DIR/assets/"
  fi
done
export HN_ASSETS="$DIR/assets"

# run NAME ARGS...: runs the game headless, checks it exits 0; its output is in $all.
run() {
  name=$1; shift
  "$GAME" --headless "$@" >"$DIR/out" 2>"$DIR/err"; rc=$?
  all=$(cat "$DIR/out" "$DIR/err")
  [ "$rc" -eq 0 ] || fail "$name: exited $rc: $all"
}
# names NAME TEXT: the run's output holds TEXT.
names() {
  case $all in *"$2"*) ;; *) fail "$1: no line with '$2': $all" ;; esac
}

# The trail bomb: 130 bytes asking for fifty million trail points (1.8 GB before). Refused at the
# field; the scene loads and runs.
printf '%s' '{"objects":[{"name":"Bomb","components":[{"type":"LineRenderer"},{"type":"ManualTrail","fields":{"_trailResolution":50000000}}]}]}' \
  >"$DIR/assets/scenes/TrailBomb.json"
[ "$(wc -c <"$DIR/assets/scenes/TrailBomb.json")" -eq 130 ] || fail "the trail bomb is not 130 bytes"
run "trail bomb" --frames 3 --scene TrailBomb
names "trail bomb" 'ManualTrail on "Bomb": field "_trailResolution": 50000000 is above the limit of 1000'
names "trail bomb" 'scene "TrailBomb" loaded in'

# The effects gallery plays the muzzle blast first; here it is a flood at RATE particles a second,
# also asked for by a visual effect's SetRate. Frames of a 60th of a second (an input script), so
# that the emission runs as in play.
: >"$DIR/none.txt"
for rate in 3e38 1e9; do
  rm -f "$DIR/assets/templates/Fx_MuzzleBlast.json"
  sed "s/RATE/$rate/g" >"$DIR/assets/templates/Fx_MuzzleBlast.json" <<'JSON'
{"name": "Fx_MuzzleBlast", "components": [
  {"type": "ParticleObject", "fields": {"_checkInterval": 0.25}},
  {"type": "ParticleSystem", "fields": {
    "_main": {"looping": true, "playOnCreate": false, "maxParticles": 100000},
    "_emission": {"rateOverTime": {"min": RATE, "max": RATE}}}},
  {"type": "VisualEffect", "fields": {"_events": [{"name": "OnManualSpawn",
    "actions": [{"action": "SetRate", "value": RATE}]}]}}]}
JSON
  run "rate $rate" --frames 120 --input "$DIR/none.txt" --scene EffectsGallery
  names "rate $rate" 'ParticleSystem on "Fx_MuzzleBlast": _emission.rateOverTime'
  names "rate $rate" 'clamped to 100000'
  names "rate $rate" 'VisualEffect on "Fx_MuzzleBlast": event "OnManualSpawn": SetRate value'
  names "rate $rate" '120 frames in'
done

finish
