#!/bin/sh
# CUPS backend of the tests' private print server: every job, PostScript
# from a PostScript queue, is turned into a PDF by Ghostscript (which keeps
# the job's orientation as the page's rotation) and lands whole as
# "job_<id>.pdf" in the folder the device URI names
# ("tintalo-pdf:/that/folder"). The file appears in one rename, so a test
# that sees it can read it. What the backend was handed stays beside it as
# "job_<id>.ps", for a failed test's files.
if [ $# -eq 0 ]; then
  echo 'file tintalo-pdf "Unknown" "PDF files in a folder"'
  exit 0
fi
out=${DEVICE_URI#tintalo-pdf:}
part="$out/.job_$1.part"
input="$out/job_$1.ps"
if [ $# -ge 6 ]; then cp -- "$6" "$input"; else cat > "$input"; fi || exit 1
chmod 0644 "$input"
# Ghostscript makes a blank sheet of nothing; a printer prints no sheet.
if [ ! -s "$input" ]; then
  echo "ERROR: the job reached the printer empty" >&2
  exit 1
fi
gs -q -dSAFER -dBATCH -dNOPAUSE -sstdout=%stderr -sDEVICE=pdfwrite -sOutputFile="$part" "$input" ||
  exit 1
chmod 0644 "$part" && mv -f -- "$part" "$out/job_$1.pdf" || exit 1
exit 0
