#!/bin/bash
# Starts the program in a play folder outside the build tree. The folder is
# seeded from the release folder once and never overwritten, so a rebuild
# never wipes a child's colouring.
set -euo pipefail
dist="$1"
play="$2"
if [ ! -d "$play" ]; then
  mkdir -p "$play"
  cp -r "$dist/." "$play/"
  echo "run: seeded $play from $dist"
fi
# The programs themselves are always the freshly built ones.
cp "$dist/tintalo14.exe" "$play/tintalo14.exe"
cp "$dist/tintalo-pages.exe" "$play/tintalo-pages.exe"
cd "$play"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
if [ -z "${DISPLAY:-}" ]; then
  echo "run: no DISPLAY; start an X server (or run under xvfb-run) to see the program" >&2
  exit 1
fi
exec wine tintalo14.exe
