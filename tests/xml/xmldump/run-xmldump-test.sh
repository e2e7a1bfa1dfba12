#!/bin/sh
# Checks xmldump's exact output and exit status.
# usage: run-xmldump-test.sh XMLDUMP CASES_DIR
# Each CASE.xml is dumped with one --find per line of CASE.find (if any) and
# must print exactly CASE.expected and exit 0.
set -u
xmldump=$1
cases=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for input in "$cases"/*.xml; do
  name=$(basename "$input" .xml)
  set --
  if [ -f "$cases/$name.find" ]; then
    while IFS= read -r find || [ -n "$find" ]; do set -- "$@" --find "$find"; done < "$cases/$name.find"
  fi
  "$xmldump" "$@" "$input" > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  [ ! -s "$work/err" ] || fail "$name: wrote to standard error"
  cmp -s "$work/out" "$cases/$name.expected" || { fail "$name: output differs"; diff "$cases/$name.expected" "$work/out" | head -5; }
done

# An unreadable file: status 2, a message, nothing on standard output.
for unreadable in "$work/missing.xml" "$work"; do
  "$xmldump" --find a "$unreadable" > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "unreadable $unreadable: exit status $status"
  [ -s "$work/err" ] || fail "unreadable $unreadable: no message"
  [ ! -s "$work/out" ] || fail "unreadable $unreadable: wrote output"
done

# Missing FILE, or --find without a NAME.
for args in "" "--find"; do
  # shellcheck disable=SC2086
  "$xmldump" $args > /dev/null 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "usage '$args': exit status $status"
done

[ "$failures" -eq 0 ] && echo "xmldump: all cases passed"
[ "$failures" -eq 0 ]
