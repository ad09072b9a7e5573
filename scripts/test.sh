#!/bin/bash
# Runs every test in one ctest run, as many at a time as the machine has
# cores: unit tests, and the end-to-end tests side by side (each has its own
# Wine prefix, wineserver, HOME, Xvfb and print server, and counts for the
# cores it takes through PROCESSORS). ctest's summary closes the output.
#   test.sh <native build folder> [jobs, default: the cores this may use]
set -uo pipefail
native="$1"
jobs="${2:-$(nproc)}"
cd "$native"
# Every test carries its own TIMEOUT; --timeout is only the fallback for one
# that was registered without.
exec ctest -j "$jobs" --timeout 300 --output-on-failure
