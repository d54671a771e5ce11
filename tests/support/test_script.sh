# What every scripted test of the programs starts with, sourced right after `set -u`: a folder of
# its own in $DIR (removed when the script ends), `fail MESSAGE` to count a failure, and `finish` to
# end with the count (exit 1 when anything failed).
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
  echo "all good"
}
