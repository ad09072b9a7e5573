#!/bin/bash
# What of the machine's printing a test run must leave as it found it: the
# cupsd processes it runs, its default printer, and the files under /etc/cups
# and ~/.cups (content, mode and owner).
#
#   machine-print-state.sh record FILE    write the state now into FILE
#   machine-print-state.sh compare FILE   fail, showing the difference, when
#                                         the state now is not the one in FILE
#
# The tests' own print servers run from folders named "tintalo-cups-*" and
# are not the machine's.
set -uo pipefail

state() {
  echo "# cupsd processes"
  local pid cmd found=0
  for pid in $(pgrep -x cupsd | sort -n); do
    cmd=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
    # An ended server not yet reaped (a test run's, beside this one) has no
    # command line; the machine's own always has one.
    [ -n "$cmd" ] || continue
    case "$cmd" in *tintalo-cups-*) continue ;; esac
    found=1
    echo "$pid $(ps -o lstart= -p "$pid") $cmd"
  done
  echo "# default printer"
  if [ "$found" = 1 ]; then
    # The machine's own view: none of a test's client settings.
    env -u CUPS_SERVER -u CUPS_SERVERROOT -u PRINTER -u LPDEST timeout 20 lpstat -d 2>&1
  else
    # Asking a stopped server could start it (socket activation).
    echo "no cupsd running"
  fi
  local dir
  for dir in /etc/cups "$HOME/.cups"; do
    echo "# $dir"
    [ -e "$dir" ] || continue
    (cd "$dir" && find . -printf '%p %y %m %u %g\n' | LC_ALL=C sort)
    (cd "$dir" && find . -type f -readable -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
  done
}

case "${1:-}" in
  record)
    mkdir -p "$(dirname "$2")" && state >"$2"
    ;;
  compare)
    if [ ! -f "$2" ]; then
      echo "no recorded state in $2" >&2
      exit 1
    fi
    now=$(mktemp)
    trap 'rm -f "$now"' EXIT
    state >"$now"
    if ! diff -u "$2" "$now"; then
      echo "the machine's printing changed during the test run (- before, + after)" >&2
      exit 1
    fi
    echo "the machine's printing is as it was"
    ;;
  *)
    echo "usage: $0 record|compare FILE" >&2
    exit 2
    ;;
esac
