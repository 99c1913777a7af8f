#!/usr/bin/env bash
# The menus under typed keys and clicks: the menu bar docked at the left with its menus
# chosen by Alt+letter and by the pointer, and context menus under typed keys (the
# scenario's steps of those names alone), started RUNS times in a row under a virtual X
# server, each in a fresh home; the first run that does not end cleanly stops the series.
# Usage: e2e-menus.sh E2E_EXECUTABLE OUTPUT_FOLDER [RUNS]
set -euo pipefail
exe=$1
mkdir -p "$2"; out=$(cd "$2" && pwd)
runs=${3:-1}
root="$(cd "$(dirname "$0")/.." && pwd)"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "e2e-menus: $tool is not installed (bash scripts/deps.sh)"; exit 1; }
done
[ -x "$exe" ] || { echo "e2e-menus: no executable at $exe"; exit 1; }
export QEL_E2E_ONLY="the menu bar docked at the left,context menus under typed keys"
for i in $(seq 1 "$runs"); do
  rm -rf "$out/run"
  mkdir -p "$out/run"
  rc=0
  (
    . "$root/scripts/fresh-home.sh"
    export QEL_E2E_OUT=$out/run QEL_E2E_SHOTS=$out/run
    bash "$root/scripts/with-xvfb.sh" "$exe"
  ) >"$out/run-$i.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$out/run-$i.log"
    echo "e2e-menus: run $i of $runs ended with status $rc (log: $out/run-$i.log)"
    exit 1
  fi
done
echo "e2e-menus: $runs run(s), each ended cleanly"
