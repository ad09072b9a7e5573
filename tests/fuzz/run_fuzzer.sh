#!/bin/bash
# Runs one fuzzer for a bounded time from seeds written afresh, and fails on
# any crash, leak, timeout, out-of-memory or sanitizer report. A failing
# input is kept in WORK/artifacts.
#   run_fuzzer.sh FUZZER SEED_TOOL KIND WORK SECONDS [EXTRA_SEED...]
# KIND is page, midi or picture; TINTALO_FUZZ_SECONDS overrides SECONDS.
set -uo pipefail
fuzzer="$1"
seed_tool="$2"
kind="$3"
work="$4"
seconds="${TINTALO_FUZZ_SECONDS:-$5}"
shift 5

if [ ! -x "$fuzzer" ]; then
  echo "run_fuzzer: $fuzzer was not built" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
"$seed_tool" "$work/seeds" || exit 1
# Files the build ships are seeds too.
for extra in "$@"; do
  [ -f "$extra" ] && cp "$extra" "$work/seeds/$kind/"
done

# MIDI files are small; let the fuzzer try ones larger than the seeds.
flags=()
if [ "$kind" = midi ]; then flags=(-max_len=8192); fi
if [ "$kind" = picture ]; then flags=(-max_len=16384); fi

log="$work/fuzz.log"
# At low priority: the end-to-end tests that may run beside it wait on real
# time under Wine, the fuzzer only on its own clock.
nice -n 15 "$fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 "${flags[@]}" \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds/$kind" >"$log" 2>&1
rc=$?

# A report is a failure even if the exit code were to say otherwise.
reports=$(grep -cE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$log")
if [ "$rc" -ne 0 ] || [ "$reports" -ne 0 ]; then
  echo "run_fuzzer: $(basename "$fuzzer") failed (exit $rc); the end of $log:"
  tail -n 80 "$log"
  ls -l "$work/artifacts"
  exit 1
fi
grep -E "^stat::(number_of_executed_units|peak_rss_mb)|INITED|DONE" "$log"
echo "run_fuzzer: $(basename "$fuzzer") ran ${seconds}s with no report"
