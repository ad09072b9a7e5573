#!/bin/bash
# Runs every test in one ctest run: unit tests in parallel, the end-to-end
# tests under Xvfb and Wine one at a time (they share a resource lock).
# ctest's summary closes the output.
set -uo pipefail
native="$1"
jobs="${2:-2}"
cd "$native"
exec ctest -j "$jobs" --output-on-failure
