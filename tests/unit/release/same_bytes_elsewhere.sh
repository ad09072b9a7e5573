#!/bin/bash
# Builds the Windows part of the release a second time, from a copy of the
# source tree in a folder of another name and length, and compares it byte
# for byte with the first build: the shipped programs and the release zip
# (which the copy makes with make zip).
# The copy reuses the first build's asset generator (whose output the
# assets tests already hold to be the same on every run).
#   same_bytes_elsewhere.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$(realpath "$1")"
first="$(realpath "$2")"
fail() {
  echo "same_bytes_elsewhere: $*" >&2
  exit 1
}
[ -x "$first/bin/tintalo-assets" ] || fail "no asset generator in $first/bin (run make first)"
[ -f "$first/dist/tintalo14.exe" ] || fail "no release folder in $first/dist (run make first)"
command -v git >/dev/null || fail "git is missing"
command -v zip >/dev/null || fail "zip is missing"

work="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-second-build-of-the-same-commit-XXXXXX")"
trap 'rm -rf "$work"' EXIT
copy="$work/another-source-folder"
mkdir -p "$copy"
# The working tree as it is (what the first build compiled), without build/.
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
  tar --null -T - -cf -) | tar -C "$copy" -xf - || fail "cannot copy the source tree"

export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 946684800)}"
programs=(tintalo14.exe tintalo-pages.exe)
for p in "${programs[@]}"; do
  [ -f "$first/cross/bin/$p" ] || fail "no $p in $first/cross/bin (run make first)"
done
targets=()
for p in "${programs[@]}"; do targets+=("${p%.exe}"); done

second="$copy/out-of-another-name"
# Run from make test: the outer make's variables must not reach this build.
unset MAKEFLAGS MFLAGS MAKELEVEL
if ! nice -n 10 make -C "$copy" --no-print-directory B="$second" JOBS="${JOBS:-2}" \
  ASSETS_NEEDS= ASSETS_TOOL="$first/bin/tintalo-assets" CROSS_TARGETS="${targets[*]}" \
  zip >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  fail "the second build failed"
fi

status=0
compare() {
  if cmp -s "$1" "$2"; then
    echo "same bytes: $3 ($(stat -c %s "$1") bytes)"
  else
    echo "DIFFERENT: $3 (first differences, offset and octal bytes):" >&2
    cmp -l "$1" "$2" 2>&1 | head -n 10 >&2
    status=1
  fi
}
for p in "${programs[@]}"; do
  compare "$first/cross/bin/$p" "$second/cross/bin/$p" "$p"
done
# The second build made its zip through make, under the version's name.
zip_name="tintalo14-$(head -n 1 "$src/VERSION").zip"
[ -f "$second/$zip_name" ] || fail "make zip wrote no $zip_name"
# Under the same name, which is the name of the one folder inside.
mkdir -p "$work/first"
bash "$src/scripts/release-zip.sh" "$first/dist" "$work/first/$zip_name" || fail "cannot zip $first/dist"
compare "$work/first/$zip_name" "$second/$zip_name" "$zip_name"
exit $status
