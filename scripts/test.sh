#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a release build,
# and a debug build under AddressSanitizer and UndefinedBehaviorSanitizer. A third build
# under ThreadSanitizer runs only the tests that start threads. Among the tests,
# qel_casefuzz opens a few thousand damaged case and settings files (fewer under the
# sanitizers); scripts/fuzz.sh runs the long sets. Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# stage NAME COMMAND...: runs the command and prints its wall time; ends the script when
# it fails. (The command runs where set -e does not reach: it must return its failure.)
stage() {
  local name=$1; shift
  local start=$SECONDS
  echo "== $name"
  local rc=0
  "$@" || rc=$?
  echo "== $name: $((SECONDS - start)) s"
  [ "$rc" -eq 0 ] || { echo "== $name failed (status $rc)"; exit "$rc"; }
}

stage "dependencies" bash scripts/deps.sh
# The builds compile through ccache when it is there (CMakeLists.txt). Paths under the
# repository are hashed relative to it and the working folder is left out of the hash of
# debug builds, so a clone in another folder reuses what this machine compiled.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true

# build DIR [CMAKE OPTION...] [-- TARGET...]
build() {
  local dir=$1; shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja "${options[@]}" &&
    cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
}
run_tests() {
  (cd "$1" && shift && ctest --output-on-failure -j "$jobs" "$@")
}

export QT_QPA_PLATFORM=offscreen
stage "release build" build build/release -DCMAKE_BUILD_TYPE=Release
stage "release tests" run_tests build/release
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "sanitizer build" build build/asan -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF
stage "sanitizer tests" run_tests build/asan
thread_tests=(qel_core_tests qel_doc_tests qel_platform_base_tests)
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
stage "thread sanitizer build" build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_TSAN=ON \
  -DQEL_BUILD_BENCH=OFF -- "${thread_tests[@]}"
# Their tests carry the executable's short name as ctest label: qel_core_tests is "core".
thread_labels=("${thread_tests[@]#qel_}")
thread_labels=("${thread_labels[@]%_tests}")
stage "thread sanitizer tests" run_tests build/tsan -L "^($(IFS='|'; echo "${thread_labels[*]}"))\$"
echo "== all tests passed in $SECONDS s"
