#!/bin/bash
# Runs print tests as a user whose own settings all point elsewhere: a HOME
# whose ~/.cups names a default printer that does not exist and a print
# server on a socket that does not exist, a ~/.wine that is no prefix, an
# ~/.asoundrc and a pulse client.conf that send sound into that HOME, and
# the same in CUPS_SERVER, PRINTER, LPDEST, WINEPREFIX and the XDG folders.
# The tests must still print onto their private printer, and nothing may be
# written into that HOME. The real HOME is never touched: the hostile one is
# a temporary folder.
#
#   hostile-home.sh <print test binary> <gtest filter> <tests expected>
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 <print test binary> <gtest filter> <tests expected>" >&2
  exit 2
fi
binary=$1
filter=$2
expected=$3

fake=$(mktemp -d "${TMPDIR:-/tmp}/tintalo-hostile-home-XXXXXX") || exit 1
trap 'rm -rf "$fake"' EXIT
mkdir -p "$fake/.cups" "$fake/.wine" "$fake/.config/pulse" "$fake/.local/share" \
  "$fake/.cache" "$fake/run"
chmod 0700 "$fake/run"
printf 'Default NoSuchPrinter\n' >"$fake/.cups/lpoptions"
printf 'ServerName %s/no-such-cups.sock\n' "$fake" >"$fake/.cups/client.conf"
printf 'this is not a registry\n' >"$fake/.wine/system.reg"
printf 'pcm.!default { type file; slave.pcm "null"; file "%s/sound-leak"; format "raw" }\n' \
  "$fake" >"$fake/.asoundrc"
printf 'default-server = unix:%s/no-such-pulse\nautospawn = no\n' "$fake" \
  >"$fake/.config/pulse/client.conf"

snapshot() { (cd "$fake" && find . -printf '%p %y %s %T@\n' | LC_ALL=C sort); }
before=$(snapshot)

out="$fake.out"
trap 'rm -rf "$fake" "$out"' EXIT
env HOME="$fake" XDG_CONFIG_HOME="$fake/.config" XDG_DATA_HOME="$fake/.local/share" \
  XDG_CACHE_HOME="$fake/.cache" XDG_RUNTIME_DIR="$fake/run" \
  CUPS_SERVER="$fake/no-such-cups.sock" CUPS_SERVERROOT="$fake/.cups" \
  PRINTER=NoSuchPrinter LPDEST=NoSuchPrinter WINEPREFIX="$fake/.wine" \
  PULSE_SERVER="unix:$fake/no-such-pulse" \
  "$binary" --gtest_filter="$filter" >"$out" 2>&1
code=$?
cat "$out"

after=$(snapshot)
status=0
if [ "$code" -ne 0 ]; then
  echo "hostile-home: the print tests failed (exit $code) with the hostile user settings"
  status=1
fi
if ! grep -q "^\[  PASSED  \] $expected test" "$out"; then
  echo "hostile-home: expected $expected tests to pass, and they did not all run and pass"
  status=1
fi
if grep -q "SKIPPED \]" "$out"; then
  echo "hostile-home: a test was skipped"
  status=1
fi
if [ "$before" != "$after" ]; then
  echo "hostile-home: something was written into the user's home:"
  diff <(echo "$before") <(echo "$after")
  status=1
fi
[ "$status" -eq 0 ] && echo "hostile-home: the print tests passed and the user's home is as it was"
exit "$status"
