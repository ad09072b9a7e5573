#!/bin/bash
# Builds the whole native tree a second time with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (every report fatal), with libFuzzer's coverage
# hooks in the core so the fuzzers in the same tree can use it.
#   build.sh SOURCE_DIR BUILD_DIR [JOBS]
set -euo pipefail
src="$1"
out="$2"
jobs="${3:-$(nproc)}"
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
here="$(cd "$(dirname "$0")" && pwd)"
cov="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$here/coverage-ignore.txt"
mkdir -p "$out"
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
# Warnings are the gcc builds' job; clang's own set must not stop the run.
cmake -S "$src" -B "$out" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTINTALO_OUT="$out" -DTINTALO_WERROR=OFF -DTINTALO_SANITIZE_BUILD=ON \
  "-DCMAKE_C_FLAGS=$san" "-DCMAKE_CXX_FLAGS=$san $cov" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; exit 1; }
# The compiler reads the ignore list but the build does not track it.
if ! cmp -s "$here/coverage-ignore.txt" "$out/coverage-ignore.seen"; then
  cmake --build "$out" --target clean >/dev/null
  cp "$here/coverage-ignore.txt" "$out/coverage-ignore.seen"
fi
# At the run's own priority: at a low one, any other load on the machine
# starves it (two busy loops on two cores left it a twentieth of its time),
# and the tests beside it wait on the program's signs, not on the clock.
cmake --build "$out" -j "$jobs"
