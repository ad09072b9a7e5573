#!/bin/bash
# Packs a release folder into a zip whose bytes depend only on the files:
# names in byte order, every entry with the time SOURCE_DATE_EPOCH (or the
# year 2000), fixed permissions and no extra fields (no owner, no Unix times).
#   release-zip.sh FOLDER OUT.zip
set -euo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ]; then
  echo "usage: $0 FOLDER OUT.zip" >&2
  exit 2
fi
src="$1"
out="$(realpath -m "$2")"
epoch="${SOURCE_DATE_EPOCH:-946684800}"
stage="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-zip-XXXXXX")"
trap 'rm -rf "$stage"' EXIT
cp -R "$src"/. "$stage"/
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
# A zip holds local times; in UTC they do not depend on the machine's zone.
export TZ=UTC0
find "$stage" -mindepth 1 -exec touch -h -d "@$epoch" {} +
rm -f "$out"
mkdir -p "$(dirname "$out")"
cd "$stage"
find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | zip -X -q -9 -@ "$out"
