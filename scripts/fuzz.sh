#!/usr/bin/env bash
# The long runs of the damaged-file runner, of which the test command opens a few
# thousand (a few hundred under the sanitizers):
#   scripts/fuzz.sh [COUNT [JOBS [SEED]]]          release build, 20,000 mutants
#   QEL_FUZZ_ASAN=1 scripts/fuzz.sh [COUNT ...]    under the sanitizers, 5,000 mutants, and
#                                                  every hostile-value run
# JOBS defaults to every core, SEED to the day's (printed, so that a run repeats).
# QEL_FUZZ_PENDING=FAULT,... counts those faults without failing the run.
# Files that crash, hang, blow up, are taken in out of range or save what cannot be opened
# again are kept in the build folder's casefuzz-failures with what their child printed;
# `qel_casefuzz --only I --seed SEED` opens mutant I in one process.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${2:-$(nproc)}
seed=${3:-daily}
if [[ "${QEL_FUZZ_ASAN:-0}" == 1 ]]; then
  count=${1:-5000}
  dir=build/asan
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF > /dev/null
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
else
  count=${1:-20000}
  dir=build/release
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
targets=(qel_casefuzz)
[[ "${QEL_FUZZ_ASAN:-0}" == 1 ]] && targets+=(qel_app_tests)
cmake --build "$dir" --target "${targets[@]}" -j "$jobs"
rc=0
pending=()
[[ -n "${QEL_FUZZ_PENDING:-}" ]] && pending=(--pending "$QEL_FUZZ_PENDING")
"$dir/tests/qel_casefuzz" --count "$count" --jobs "$jobs" --seed "$seed" --out "$dir/casefuzz-failures" \
  "${pending[@]}" || rc=$?
if [[ "${QEL_FUZZ_ASAN:-0}" == 1 ]]; then
  # The hostile-value runs that the test command leaves to the release build (minutes
  # each under the sanitizers).
  (cd "$dir" && QEL_FULL_SETS=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -R HostileRuns) || rc=$?
fi
exit "$rc"
