#!/bin/bash
# Packs a release folder into a zip that unpacks into one folder, and whose
# bytes depend only on the files: names in byte order, every entry with the
# time SOURCE_DATE_EPOCH (or the year 2000), fixed permissions and no extra
# fields (no owner, no Unix times).
#   release-zip.sh FOLDER OUT.zip     the folder inside is OUT's name without .zip
set -euo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ]; then
  echo "usage: $0 FOLDER OUT.zip" >&2
  exit 2
fi
src="$1"
out="$(realpath -m "$2")"
top="$(basename "$out" .zip)"
epoch="${SOURCE_DATE_EPOCH:-946684800}"
stage="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-zip-XXXXXX")"
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$top"
cp -R "$src"/. "$stage/$top"/
find "$stage/$top" -type d -exec chmod 755 {} +
find "$stage/$top" -type f -exec chmod 644 {} +
# A zip holds local times; in UTC they do not depend on the machine's zone.
export TZ=UTC0
find "$stage/$top" -exec touch -h -d "@$epoch" {} +
rm -f "$out"
mkdir -p "$(dirname "$out")"
cd "$stage"
find "$top" | LC_ALL=C sort | zip -X -q -9 -@ "$out"
