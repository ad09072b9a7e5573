#!/bin/bash
# The release zip as make zip writes it: one folder tintalo14-VERSION/ with
# the programs, the tune, the six pages and a readme.txt whose every line
# ends in CR LF, so that Notepad on any Windows shows it as lines.
#   zip_layout_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$(realpath "$1")"
build="$(realpath "$2")"
die() {
  echo "zip_layout_test: $*" >&2
  exit 1
}
command -v unzip >/dev/null || die "unzip is missing (scripts/install-deps.sh test)"
[ -f "$build/dist/tintalo14.exe" ] || die "no release folder in $build/dist (run make first)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-zip-test-XXXXXX")"
trap 'rm -rf "$work"' EXIT
top="tintalo14-$(head -n 1 "$src/VERSION")"
bash "$src/scripts/release-zip.sh" "$build/dist" "$work/$top.zip" || die "release-zip.sh failed"

status=0
expected="$top/
$top/SaveTintalo14/
$top/SaveTintalo14/p0000.t14
$top/SaveTintalo14/p0003.t14
$top/SaveTintalo14/p0013.t14
$top/SaveTintalo14/p0016.t14
$top/SaveTintalo14/p0021.t14
$top/SaveTintalo14/p0048.t14
$top/readme.txt
$top/tintalo-pages.exe
$top/tintalo14.exe
$top/tintalo14.mid"
entries=$(unzip -Z1 "$work/$top.zip" | LC_ALL=C sort)
if [ "$entries" != "$expected" ]; then
  echo "FAIL: the zip holds:" >&2
  echo "$entries" >&2
  status=1
fi

mkdir "$work/out"
(cd "$work/out" && unzip -q "../$top.zip") || die "unzip failed"
readme="$work/out/$top/readme.txt"
cmp -s "$readme" "$build/dist/readme.txt" || { echo "FAIL: readme.txt differs from $build/dist" >&2; status=1; }
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme")
[ "$lines" -gt 10 ] || { echo "FAIL: readme.txt has $lines lines" >&2; status=1; }
[ "$crlf" = "$lines" ] || { echo "FAIL: $((lines - crlf)) of $lines lines of readme.txt end without CR" >&2; status=1; }
[ -z "$(tail -c 1 "$readme")" ] || { echo "FAIL: readme.txt does not end with a line end" >&2; status=1; }
grep -q '@VERSION@' "$readme" && { echo "FAIL: readme.txt names no version" >&2; status=1; }
[ $status -eq 0 ] && echo "zip_layout_test: one folder $top/ with a Windows readme.txt"
exit $status
