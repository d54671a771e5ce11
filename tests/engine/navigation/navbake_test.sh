#!/bin/sh
# Checks the command line of highnoon-navbake on a small scene of our own.
# Usage: navbake_test.sh path/to/highnoon-navbake path/to/scenes
set -u
TOOL=$1
SCENES=$2
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect CODE ARGS...: runs the tool and checks its exit code; its output is in $out, errors in $DIR/err.
expect() {
  code=$1; shift
  out=$("$TOOL" "$@" 2>"$DIR/err"); rc=$?
  [ "$rc" -eq "$code" ] || fail "'$*' exited $rc, not $code: $(cat "$DIR/err")"
}

expect 0 --help
case $out in *"--out DIR"*"--stats"*) ;; *) fail "--help does not describe the options" ;; esac

# A bake writes <scene>.navmesh, making the folder; the renderer and game components are skipped.
expect 0 "$SCENES/Yard.json" --out "$DIR/baked" --stats
[ -s "$DIR/baked/Yard.navmesh" ] || fail "no Yard.navmesh"
case $out in
  "Yard: "*" polygons, "*" m2 walkable, "*" of 975 grid points sampled (2 colliders, 1 obstacles, 0 volumes, 2 components skipped)") ;;
  *) fail "unexpected stats: $out" ;;
esac
# The ground covers the grid, the trough's hole does not: most points sample, not all.
sampled=$(echo "$out" | sed 's/.* walkable, \([0-9]*\) of 975.*/\1/')
[ "$sampled" -gt 900 ] && [ "$sampled" -lt 975 ] || fail "$sampled grid points sampled"
[ ! -s "$DIR/err" ] || fail "a clean bake printed: $(cat "$DIR/err")"
first=$(cksum < "$DIR/baked/Yard.navmesh")

# The same scene bakes the same bytes; --stats alone writes nothing.
expect 0 "$SCENES/Yard.json" --out "$DIR/baked"
[ "$(cksum < "$DIR/baked/Yard.navmesh")" = "$first" ] || fail "a second bake differs"
expect 0 "$SCENES/Yard.json" --stats
[ "$(ls "$DIR/baked")" = "Yard.navmesh" ] || fail "stray files: $(ls "$DIR/baked")"

# Command-line mistakes do nothing; a missing scene fails while the others are still baked.
expect 2 --out "$DIR/none"
expect 2 "$SCENES/Yard.json"
expect 2 "$SCENES/Yard.json" --out
expect 2 "$SCENES/Yard.json" --frobnicate --out "$DIR/none"
[ ! -e "$DIR/none" ] || fail "a wrong command line made the output folder"
expect 1 "$DIR/Missing.json" "$SCENES/Yard.json" --out "$DIR/partial"
[ -s "$DIR/partial/Yard.navmesh" ] || fail "the good scene was not baked beside the missing one"
grep -q "Missing.json" "$DIR/err" || fail "the missing scene is not named: $(cat "$DIR/err")"

# Hostile geometry: a floor scaled to nothing bakes to nothing; one far outside the world is
# refused with its object named, not handed to the voxeliser.
floor() { printf '{"name": "%s", "objects": [{"name": "Ground", "layer": 8, "transform": {"localPosition": %s, "localScale": %s}, "components": [{"type": "BoxCollider"}]}]}' "$1" "$2" "$3" > "$DIR/$1.json"; }
floor Flat "[-7, 0, 43]" "[0, 0, 0]"
floor Far "[3e38, 0, 0]" "[14, 0.5, 21]"
expect 0 "$DIR/Flat.json" --stats
grep -q "Flat has no walkable surface" "$DIR/err" || fail "no warning for the flat floor: $(cat "$DIR/err")"
expect 1 "$DIR/Far.json" --stats
grep -q '"Ground" (BoxCollider) is unusable: a vertex at' "$DIR/err" || fail "the far floor is not named: $(cat "$DIR/err")"

[ "$failures" -eq 0 ] && echo "navbake: all checks passed"
[ "$failures" -eq 0 ]
