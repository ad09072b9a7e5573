#!/bin/bash
# Runs every test in one ctest run: unit tests in parallel, the end-to-end
# tests under Xvfb and Wine one at a time (they share a resource lock).
# ctest's summary closes the output.
set -uo pipefail
native="$1"
jobs="${2:-2}"
cd "$native"
# Every test carries its own TIMEOUT; --timeout is only the fallback for one
# that was registered without.
exec ctest -j "$jobs" --timeout 300 --output-on-failure
