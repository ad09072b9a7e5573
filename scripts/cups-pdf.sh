#!/bin/bash
# A PDF printer on this machine's own print server, for trying the Print
# command by hand (`make run`, then P). It changes the machine's printing:
# it starts the system cupsd, adds the printer "PDF" and makes it the default,
# and writes /etc/cups/cups-pdf-tintalo.conf (with sudo when not root). The
# tests never use it: they start a private cupsd of their own
# (tests/e2e/print/print_support.h).
#
#   scripts/cups-pdf.sh start    start cupsd (if needed) with the printer "PDF"
#                                as the default; safe to run again
#   scripts/cups-pdf.sh stop     stop the cupsd this machine runs
#   scripts/cups-pdf.sh status   say whether cupsd and the printer are up
#   scripts/cups-pdf.sh outdir   print the folder the printer writes into
#
# The printer uses its own cups-pdf instance ("cups-pdf:/tintalo" reads
# /etc/cups/cups-pdf-tintalo.conf), so the system's cups-pdf settings stay as
# they are. Every file is named "job_<id>-<title>.pdf" in one fixed folder,
# whoever submitted it.
# Wine's 32-bit spooler sees the printer through the i386 libcups.
set -euo pipefail

OUT_DIR=${TINTALO_PDF_DIR:-/var/spool/cups-pdf/tintalo}
INSTANCE=tintalo
CONF=/etc/cups/cups-pdf-$INSTANCE.conf
PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

wait_for() {  # wait_for <seconds> <command...>
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

printer_ready() {
  lpstat -p PDF 2>/dev/null | grep -q "enabled" && lpstat -d 2>/dev/null | grep -q ": PDF$"
}

start() {
  if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
    echo "cups-pdf: cupsd or the cups-pdf backend is missing (run scripts/install-deps.sh)" >&2
    exit 1
  fi
  $SUDO mkdir -p "$OUT_DIR" /run/cups
  $SUDO chmod 1777 "$OUT_DIR"
  local want
  want=$(printf 'Out %s\nAnonDirName %s\nLabel 1\nGrp lpadmin\n' "$OUT_DIR" "$OUT_DIR")
  if [ ! -f "$CONF" ] || [ "$(cat "$CONF")" != "$want" ]; then
    printf '%s\n' "$want" | $SUDO tee "$CONF" >/dev/null
  fi
  if ! running; then
    $SUDO cupsd
    if ! wait_for 15 running; then
      echo "cups-pdf: cupsd did not start (see /var/log/cups/error_log)" >&2
      exit 1
    fi
  fi
  if ! lpstat -v PDF 2>/dev/null | grep -q "cups-pdf:/$INSTANCE\$"; then
    $SUDO lpadmin -p PDF -v "cups-pdf:/$INSTANCE" -E -m "$PPD"
  fi
  $SUDO cupsenable PDF
  $SUDO cupsaccept PDF
  $SUDO lpadmin -d PDF
  lpoptions -d PDF >/dev/null
  if ! wait_for 10 printer_ready; then
    echo "cups-pdf: the printer PDF is not ready" >&2
    exit 1
  fi
  echo "cups-pdf: printer PDF is the default; PDFs go to $OUT_DIR"
}

stop() {
  local pid
  pid=$(cat /run/cups/cupsd.pid 2>/dev/null || true)
  if [ -z "$pid" ]; then pid=$(pgrep -x cupsd | head -n 1 || true); fi
  if [ -n "$pid" ]; then
    $SUDO kill "$pid" 2>/dev/null || true
    wait_for 15 bash -c "! kill -0 $pid 2>/dev/null" || $SUDO kill -9 "$pid" 2>/dev/null || true
  fi
  if running; then
    echo "cups-pdf: cupsd is still running" >&2
    exit 1
  fi
  echo "cups-pdf: cupsd stopped"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status)
    if running; then echo "cupsd running"; else echo "cupsd stopped"; fi
    lpstat -d -p PDF 2>/dev/null || true
    ;;
  outdir) echo "$OUT_DIR" ;;
  *)
    echo "usage: $0 start|stop|status|outdir" >&2
    exit 2
    ;;
esac
