#!/usr/bin/env bash
# QEL started as a user starts it is watched, and started again after a crash or a hang,
# under a virtual X server. With the thresholds shortened through the environment: a
# SIGSEGV to the QEL that owns the window brings a new QEL (another process) with the case,
# offering the unsaved changes of its recovery copy; a QEL stopped with SIGSTOP is ended
# after the hang time and a new one comes; File > Exit ends every process with status 0
# and nothing starts again; a crash before the minimum run, and a crash with restarting
# turned off (by the option and by the variable), start nothing; a fourth crash within ten
# minutes starts nothing and says why in a message. "real" instead runs one
# crash after the real minimum of 60 s.
# Usage: xvfb-restart-test.sh QEL_EXECUTABLE [short|real]
set -euo pipefail
qel=$1
mode=${2:-short}
here=$(cd "$(dirname "$0")" && pwd)
fixture="$here/../tests/e2e/fixtures/one-bridge.qel"
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "xvfb-restart-test: $tool is not installed (bash scripts/deps.sh)"; exit 1; }
done
[ -x "$qel" ] || { echo "xvfb-restart-test: no executable at $qel"; exit 1; }
. "$here/fresh-home.sh"
cp "$fixture" "$work/one-bridge.qel"
# A SIGSEGV that the test sends ends QEL as in the release build, not through the
# sanitizer's report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"

cat > "$work/restart.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
qel=$1 case=$2 mode=$3 work=$(dirname "$0")
export LC_ALL=C.UTF-8
want="$(basename "$case") - Pellomar QEL"
watcher="" pid="" pid2="" proc=""
# fail WHY: says why and ends the processes this session started.
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "-- $(basename "$f"):"; cat "$f"; }; done
  for p in $watcher $pid $pid2 $proc; do kill -KILL "$p" 2>/dev/null; done
  exit 1
}

# main_window NOT_PID: the id and process of a visible main window of a process other than
# NOT_PID, once one shows; empty after 180 s (the wait is for a start, which does not spin).
main_window() {
  local not=$1 end=$((SECONDS + 180)) win pid
  while [ "$SECONDS" -lt "$end" ]; do
    for win in $(xdotool search --onlyvisible --name "Pellomar QEL" 2>/dev/null || true); do
      pid=$(xdotool getwindowpid "$win" 2>/dev/null || true)
      [ -n "$pid" ] && [ "$pid" != "$not" ] && { echo "$win $pid"; return 0; }
    done
    sleep 0.2
  done
}
# dialog NAME NOT_PID: the id of a dialog window so named (a menu is captioned "QEL" too) of
# a process other than NOT_PID, within 180 s.
dialog() {
  local name=$1 not=$2 end=$((SECONDS + 180)) win pid
  while [ "$SECONDS" -lt "$end" ]; do
    for win in $(xdotool search --onlyvisible --name "$name" 2>/dev/null || true); do
      pid=$(xdotool getwindowpid "$win" 2>/dev/null || true)
      [ "$pid" != "$not" ] && xprop -id "$win" _NET_WM_WINDOW_TYPE | grep -q DIALOG && { echo "$win"; return 0; }
    done
    sleep 0.2
  done
}
# question NOT_PID: the id of a question captioned "QEL" (the recovery question, a
# message) of a process other than NOT_PID, within 180 s.
question() { dialog '^QEL$' "$1"; }
# press WIN KEY...: the keys typed into the window WIN.
press() {
  local win=$1; shift
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}
# ended PID SECONDS: PID ends within the time; its status in $status.
ended() {
  local pid=$1 end=$((SECONDS + $2))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && return 1
  status=0
  wait "$pid" || status=$?
}
# start_qel NAME: QEL on the case as a user starts it, its stderr in NAME.err; the watcher
# in $watcher, the main window and its process in $win and $pid.
start_qel() {
  "$qel" "$case" 2>"$work/$1.err" &
  watcher=$!
  read -r win pid < <(main_window "$watcher") || fail "no main window"
}
# exit_qel WIN: File > Exit ends QEL and its watcher with status 0; a loaded machine may
# open the menu late.
exit_qel() {
  local win=$1 attempt
  for attempt in 1 2 3 4 5; do
    press "$win" alt+f
    sleep 0.5
    xdotool key x
    for _ in $(seq 1 100); do kill -0 "$watcher" 2>/dev/null || break 2; sleep 0.1; done
    xdotool key Escape Escape
  done
  ended "$watcher" 0 || fail "File > Exit did not end QEL"
  [ "$status" -eq 0 ] || fail "the watcher ended with $status"
}
# no_new_window NOT_PID SECONDS: no main window of another process shows in that time.
no_new_window() {
  local end=$((SECONDS + $2)) win pid
  while [ "$SECONDS" -lt "$end" ]; do
    for win in $(xdotool search --onlyvisible --name "Pellomar QEL" 2>/dev/null || true); do
      pid=$(xdotool getwindowpid "$win" 2>/dev/null || true)
      [ "$pid" != "$1" ] && return 1
    done
    sleep 0.2
  done
}

if [ "$mode" = real ]; then
  echo "== a crash after the real minimum run of 60 s"
  start_qel real
  sleep 65
  kill -SEGV "$pid"
  read -r win2 pid2 < <(main_window "$pid") || fail "no new QEL after the crash: $(cat "$work/real.err")"
  [ "$(xdotool getwindowname "$win2")" = "$want" ] || fail "the new QEL does not show the case"
  kill -0 "$watcher" 2>/dev/null || fail "the watcher ended"
  exit_qel "$win2"
  grep -q "QEL ended by SIGSEGV; starting it again." "$work/real.err" || fail "stderr: $(cat "$work/real.err")"
  echo "restarted after 60 s; File > Exit ended it with status 0"
  exit 0
fi

export QEL_RESTART_MIN_UPTIME_MS=3000 QEL_HANG_TIMEOUT_MS=15000 QEL_RECOVERY_QUIET_MS=1000

echo "== a crash with unsaved changes"
start_qel crash
[ "$pid" != "$watcher" ] || fail "the window belongs to the watcher"
# A change after a quiet second gets its recovery copy at once: Insert > A26 > All A26, OK.
sleep 2
press "$win" alt+i
sleep 0.5
xdotool key 2
sleep 0.5
xdotool key Return
d=$(dialog "LME Parameters" 0)
[ -n "$d" ] || fail "no dialog for the inserted vehicles"
press "$d" Return
end=$((SECONDS + 60))
until ls "$XDG_CONFIG_HOME"/QEL/Recovery/*.qel >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$end" ] || fail "no recovery copy after the change"
  sleep 0.2
done
sleep 2 # past the minimum run
kill -SEGV "$pid"
q=$(question "$pid")
[ -n "$q" ] || fail "the new QEL did not offer the unsaved changes: $(cat "$work/crash.err")"
kill -0 "$pid" 2>/dev/null && fail "the crashed QEL still runs"
press "$q" alt+r
read -r win2 pid2 < <(main_window "$pid") || fail "no new main window"
[ "$pid2" != "$watcher" ] || fail "the new window belongs to the watcher"
# The case as it was at its copy, changed and not saved.
title=$(xdotool getwindowname "$win2")
[ "$title" = "${want/.qel - /.qel* - }" ] || fail "the new QEL shows '$title', not the changed case"
grep -q "QEL ended by SIGSEGV; starting it again." "$work/crash.err" || fail "stderr: $(cat "$work/crash.err")"
echo "a new QEL (process $pid2, the crashed one $pid) offered the changes and shows the case"
# The restored case is changed: File > Exit asks to save it; No.
press "$win2" alt+f
sleep 0.5
xdotool key x
q=$(question 0)
[ -n "$q" ] || fail "no save question for the restored changes"
press "$q" alt+n
ended "$watcher" 60 || fail "QEL did not end after File > Exit"
[ "$status" -eq 0 ] || fail "the watcher ended with $status after File > Exit"
no_new_window 0 3 || fail "a QEL started again after File > Exit"
echo "File > Exit: status 0, nothing started again"

echo "== a hang"
start_qel hang
sleep 4
kill -STOP "$pid"
read -r win2 pid2 < <(main_window "$pid") || fail "no new QEL after the hang: $(cat "$work/hang.err")"
kill -0 "$pid" 2>/dev/null && fail "the stopped QEL still runs"
[ "$(xdotool getwindowname "$win2")" = "$want" ] || fail "the new QEL does not show the case"
grep -q "QEL did not answer for 15 s and was ended; starting it again." "$work/hang.err" ||
  fail "stderr: $(cat "$work/hang.err")"
echo "the stopped QEL was ended and a new one (process $pid2) shows the case"
exit_qel "$win2"

echo "== a crash before the minimum run"
QEL_RESTART_MIN_UPTIME_MS=600000 start_qel early
kill -SEGV "$pid"
ended "$watcher" 30 || fail "the watcher did not end"
[ "$status" -eq 139 ] || fail "the watcher ended with $status, not 139 (SIGSEGV)"
grep -q "so it was not." "$work/early.err" || fail "stderr: $(cat "$work/early.err")"
no_new_window 0 5 || fail "QEL started again"
echo "no restart; the status was SIGSEGV's"

echo "== three restarts in ten minutes, then a fourth crash"
QEL_RESTART_MIN_UPTIME_MS=1000 "$qel" "$case" 2>"$work/limit.err" &
watcher=$!
pid=$watcher
for n in 1 2 3 4; do
  read -r win pid < <(main_window "$pid") || fail "no main window for start $n: $(cat "$work/limit.err")"
  sleep 2
  kill -SEGV "$pid"
done
ended "$watcher" 60 || fail "the watcher did not end after the fourth crash"
[ "$status" -eq 139 ] || fail "the watcher ended with $status, not 139 (SIGSEGV)"
[ "$(grep -c "starting it again" "$work/limit.err")" -eq 3 ] || fail "stderr: $(cat "$work/limit.err")"
grep -q "It was started again 3 times in the last 10 minutes, so it was not started again." "$work/limit.err" ||
  fail "stderr: $(cat "$work/limit.err")"
# The watcher's last word in a window, captioned "QEL" as every message is.
q=$(question "$pid")
[ -n "$q" ] || fail "no message said why QEL did not start again"
proc=$(xdotool getwindowpid "$q")
press "$q" Return
end=$((SECONDS + 30))
while kill -0 "$proc" 2>/dev/null; do
  [ "$SECONDS" -lt "$end" ] || fail "the message did not close"
  sleep 0.2
done
no_new_window 0 3 || fail "QEL started again"
echo "three restarts, then none, said on stderr and in a message"

for off in option variable; do
  echo "== restarting turned off by the $off"
  if [ "$off" = option ]; then "$qel" --no-restart "$case" & else QEL_NO_RESTART=1 "$qel" "$case" & fi
  proc=$!
  read -r win pid < <(main_window 0) || fail "no main window"
  [ "$pid" = "$proc" ] || fail "QEL runs watched ($pid, not $proc)"
  [ "$(xdotool getwindowname "$win")" = "$want" ] || fail "the case did not open"
  sleep 4
  kill -SEGV "$pid"
  ended "$proc" 30 || fail "QEL did not end"
  [ "$status" -eq 139 ] || fail "QEL ended with $status, not 139"
  no_new_window 0 5 || fail "QEL started again"
  echo "no restart"
done
SESSION

rc=0
bash "$here/with-xvfb.sh" bash "$work/restart.sh" "$qel" "$work/one-bridge.qel" "$mode" || rc=$?
[ "$rc" -eq 0 ] || { echo "xvfb-restart-test: status $rc"; exit 1; }
echo "xvfb restart test passed"
