#!/bin/bash
# Takes the icon out of a Windows program as one PNG per size:
#   exe-icons.sh PROGRAM.exe OUT_DIR     writes OUT_DIR/16x16.png, 32x32.png, ...
set -euo pipefail
if [ $# -ne 2 ] || [ ! -f "$1" ]; then
  echo "usage: $0 PROGRAM.exe OUT_DIR" >&2
  exit 2
fi
for tool in wrestool icotool; do
  command -v "$tool" >/dev/null || { echo "exe-icons: $tool is missing (Debian package icoutils)" >&2; exit 1; }
done
exe="$1"
out="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tintalo-icons-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Type 14 is the icon group: the .ico as it was put in.
wrestool -x -t 14 -o "$work/program.ico" "$exe"
[ -s "$work/program.ico" ] || { echo "exe-icons: $exe has no icon" >&2; exit 1; }
# icotool warns about the resolution fields of the images, which no reader uses.
icotool -x -o "$work" "$work/program.ico" 2>/dev/null
rm -rf "$out"
mkdir -p "$out"
n=0
for png in "$work"/*.png; do
  [ -f "$png" ] || continue
  size=$(basename "$png" .png | sed -E 's/.*_([0-9]+x[0-9]+)x[0-9]+$/\1/')
  cp "$png" "$out/$size.png"
  n=$((n + 1))
done
[ $n -gt 0 ] || { echo "exe-icons: no image in the icon of $exe" >&2; exit 1; }
