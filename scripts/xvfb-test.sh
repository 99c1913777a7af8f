#!/usr/bin/env bash
# Starts the real program under a virtual X server as a user would, twice: waits for its
# main window, quits through the File menu, and checks the exit status, the settings file
# and the start count in the profile. Then, with its home in a folder named in several
# scripts, starts it on a case file so named, once in the C locale and once in a UTF-8
# one: the case must open (its name in the window title) and the profile must keep it
# in the recent-file list. Between them, starts without a profile keep the settings, and a
# start with a huge settings file and recovery note stays quick and small. Last, a second
# start on a case while QEL runs, and a start after a QEL was killed.
# Usage: xvfb-test.sh QEL_EXECUTABLE
set -euo pipefail
qel=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture="$here/../tests/e2e/fixtures/one-bridge.qel"
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "xvfb-test: $tool is not installed (bash scripts/deps.sh)"; exit 1; }
done
[ -x "$qel" ] || { echo "xvfb-test: no executable at $qel"; exit 1; }
qel="$(cd "$(dirname "$qel")" && pwd)/$(basename "$qel")" # it is also started from other folders
[ -s "$fixture" ] || { echo "xvfb-test: no case file at $fixture"; exit 1; }

. "$here/fresh-home.sh"

# What both sessions run inside the X server share: waiting for the main window and
# quitting through File > Exit. A QEL that works but is slowed by a loaded machine gets
# more time; one that spins uses up its processor time; one that waits on nothing meets
# the wall.
cat > "$work/session-lib.sh" <<'LIB'
hz=$(getconf CLK_TCK 2>/dev/null || echo 100)

# cpu_ticks PID: the processor time PID and its children have used (user and system), in
# clock ticks; 0 once it is gone. QEL runs in a child of the `qel` started, its watcher.
cpu_ticks() {
  local stat pid ticks=0
  for pid in "$1" $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
    # The name in parentheses may hold blanks: count the fields after it.
    set -- ${stat##*") "}
    ticks=$((ticks + ${12} + ${13}))
  done
  echo "$ticks"
}

# budget PID CPU WALL: from now, PID may use CPU seconds of processor time, within WALL
# seconds; in_budget PID: some of both is left.
budget() {
  budget_ticks=$(($(cpu_ticks "$1") + $2 * hz))
  budget_end=$((SECONDS + $3))
}
in_budget() { [ "$(cpu_ticks "$1")" -lt "$budget_ticks" ] && [ "$SECONDS" -lt "$budget_end" ]; }

# wait_window PID: the id of the visible main window of QEL, once it shows; the reason on
# stderr when it does not.
wait_window() {
  local pid=$1 win
  budget "$pid" 30 60
  while in_budget "$pid"; do
    win=$(xdotool search --onlyvisible --name "Pellomar QEL" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && { echo "$win"; return 0; }
    # A message box captioned "QEL" in place of the main window: the start failed.
    if [ -n "$(xdotool search --onlyvisible --name '^QEL$' 2>/dev/null || true)" ]; then
      echo "a message box showed in place of the main window" >&2
      return 1
    fi
    kill -0 "$pid" 2>/dev/null || { echo "qel ended before its window showed" >&2; return 1; }
    sleep 0.1
  done
  echo "no main window after 30 s of processor time or 60 s in all" >&2
  return 1
}

# quit WIN PID: File > Exit, and PID's exit status. A loaded machine may open the menu
# late: try again after Escape, a few times.
quit() {
  local win=$1 pid=$2 attempt
  for attempt in 1 2 3 4 5; do
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key x
    for _ in $(seq 1 60); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
    echo "File > Exit, attempt $attempt: still running"
    xdotool key Escape Escape
  done
  if kill -0 "$pid" 2>/dev/null; then echo "qel still running after File > Exit"; kill "$pid"; wait "$pid"; return 1; fi
  wait "$pid"
}
LIB

# The session run inside the X server: start (on the case file, when given), find the
# window, check its title, open File, choose Exit. The program runs in the locale given
# (none: the one it was given); the script's own tools read window names as UTF-8.
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
. "$(dirname "$0")/session-lib.sh"
qel=$1 locale=$2 case=${3:-}
if [ -n "$locale" ]; then set -- env LANG="$locale" LC_ALL="$locale" "$qel"; else set -- "$qel"; fi
want=""
if [ -n "$case" ]; then
  set -- "$@" "$case"
  want="$(basename "$case") - Pellomar QEL"
fi
"$@" &
pid=$!
export LC_ALL=C.UTF-8
win=$(wait_window "$pid") || { kill "$pid" 2>/dev/null; wait "$pid"; exit 1; }
title=$(xdotool getwindowname "$win")
echo "main window: $title"
if [ -n "$want" ] && [ "$title" != "$want" ]; then
  echo "the title is not '$want': the case did not open"
  kill "$pid"; wait "$pid"; exit 1
fi
sleep 1
quit "$win" "$pid"
SESSION

# run_once NAME N LOCALE [CASE]: one start; the start count is then N.
run_once() {
  local name=$1 n=$2 locale=$3 case=${4:-}
  echo "== $name"
  local rc=0
  bash "$here/with-xvfb.sh" bash "$work/session.sh" "$qel" "$locale" "$case" || rc=$?
  [ "$rc" -eq 0 ] || { echo "$name: exit status $rc"; exit 1; }
  check_home "$name" "$n"
  echo "$name: exit status 0, settings file and start count $n written"
}

run_once "start 1" 1 ""
run_once "start 2" 2 ""

# The settings file is read whenever it is there, whatever the profile says: without a
# profile, and with one that holds no start count, each start is the first by its count,
# and still the user's "Binary File" 0 and 7 decimal places of factors stay.
settings="$XDG_CONFIG_HOME/QEL/QEL.xml"
sed -i -e 's|<USEBINARYFILEFORMAT>1<|<USEBINARYFILEFORMAT>0<|' -e 's|<FACTOR>3<|<FACTOR>7<|' "$settings"
kept() {
  grep -q '<USEBINARYFILEFORMAT>0<' "$settings" && grep -q '<FACTOR>7<' "$settings" ||
    { echo "$1: the settings were not kept:"; cat "$settings"; exit 1; }
}
kept "the edited settings file"
rm "$XDG_CONFIG_HOME/Orrinvale/QEL.conf"
run_once "start without a profile" 1 ""
kept "start without a profile"
printf '[Workspace]\nApplicationLook=210\n' >"$XDG_CONFIG_HOME/Orrinvale/QEL.conf"
run_once "start with a profile without a count" 1 ""
kept "start with a profile without a count"

# A settings file and a recovery note of a gigabyte each (sparse) are not read: the start
# answers its two questions (the settings file set aside, the copy offered without its
# name) and shows its window in as little processor time and memory as a plain start.
cat > "$work/bigfiles.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
. "$(dirname "$0")/session-lib.sh"
qel=$1 fixture=$2
export LC_ALL=C.UTF-8
# peak_kb PID: the most resident memory PID has had.
peak_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }

"$qel" &
plain=$!
win=$(wait_window "$plain") || exit 1
plain_kb=$(peak_kb "$plain") plain_ticks=$(cpu_ticks "$plain")
quit "$win" "$plain" || exit 1

truncate -s 1G "$XDG_CONFIG_HOME/QEL/QEL.xml"
mkdir -p "$XDG_CONFIG_HOME/QEL/Recovery"
cp "$fixture" "$XDG_CONFIG_HOME/QEL/Recovery/crashed-1.qel"
truncate -s 1G "$XDG_CONFIG_HOME/QEL/Recovery/crashed-1.txt"
"$qel" &
big=$!
for question in "the settings file's message" "the recovery question"; do
  budget "$big" 30 60
  box=""
  while [ -z "$box" ] && in_budget "$big"; do
    box=$(xdotool search --onlyvisible --name '^QEL$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] || sleep 0.1
  done
  [ -n "$box" ] || { echo "no $question after 30 s of processor time or 60 s in all"; kill "$big"; exit 1; }
  echo "$question came"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  while xdotool search --onlyvisible --name '^QEL$' >/dev/null 2>&1 && in_budget "$big"; do sleep 0.1; done
done
win=$(wait_window "$big") || exit 1
big_kb=$(peak_kb "$big") big_ticks=$(cpu_ticks "$big")
echo "peak memory: a plain start $((plain_kb / 1024)) MB, with the two huge files $((big_kb / 1024)) MB;" \
  "processor time $((plain_ticks * 1000 / hz)) ms and $((big_ticks * 1000 / hz)) ms"
[ "$big_kb" -lt $((plain_kb + 100 * 1024)) ] || { echo "the huge files took 100 MB more"; kill "$big"; exit 1; }
[ "$big_ticks" -lt $((plain_ticks + 5 * hz)) ] || { echo "the huge files took 5 s more"; kill "$big"; exit 1; }
[ -f "$XDG_CONFIG_HOME/QEL/QEL.xml.bad" ] || { echo "the huge settings file was not set aside"; kill "$big"; exit 1; }
[ -f "$XDG_CONFIG_HOME/QEL/Recovery/crashed-1.qel" ] || { echo "the copy was lost"; kill "$big"; exit 1; }
quit "$win" "$big"
SESSION
echo "== a huge settings file and recovery note"
rc=0
bash "$here/with-xvfb.sh" bash "$work/bigfiles.sh" "$qel" "$fixture" || rc=$?
[ "$rc" -eq 0 ] || { echo "huge files: exit status $rc"; exit 1; }
rm -rf "$XDG_CONFIG_HOME/QEL/Recovery" "$XDG_CONFIG_HOME/QEL/QEL.xml.bad"

# Home, settings, profile and case in folders named in several scripts, with blanks and
# quotes; the file name likewise.
named="$work/Prüfung Ωμέγα 桥梁 🌉 \"Joe's\""
export HOME="$named/home" XDG_CONFIG_HOME="$named/config"
mkdir -p "$HOME" "$named/cases"
case="$named/cases/Brücke Ω 荷载 🚚 it's \"x\".qel"
cp "$fixture" "$case"
n=0
for locale in C C.UTF-8; do
  n=$((n + 1))
  run_once "case by name, locale $locale" "$n" "$locale" "$case"
  # The profile file writes a quote as \".
  grep -qF "File1=${case//\"/\\\"}" "$XDG_CONFIG_HOME/Orrinvale/QEL.conf" ||
    { echo "the recent-file list does not hold the case:"; cat "$XDG_CONFIG_HOME/Orrinvale/QEL.conf"; exit 1; }
done
# One QEL per display: a second start with a case hands it to the first and ends with 0;
# the first opens it. A QEL killed outright leaves its socket behind; the next start takes
# it over and opens its case itself. The main window's class is the one the registered
# desktop entry names.
cat > "$work/handover.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
. "$(dirname "$0")/session-lib.sh"
qel=$1 case=$2
export LC_ALL=C.UTF-8

"$qel" &
first=$!
win=$(wait_window "$first") || { echo "the first QEL showed no window"; exit 1; }
entry="$HOME/.local/share/applications/QEL.AppID.NoVersion.desktop"
want_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
echo "WM_CLASS class: '$class'; the entry's StartupWMClass: '$want_class'"
[ -n "$class" ] && [ "$class" = "$want_class" ] || { echo "the desktop cannot match the window to its entry"; kill "$first"; exit 1; }

# From another folder, by a relative name: the first QEL runs in a folder of its own.
rc=0
(cd "$(dirname "$case")" && exec "$qel" "$(basename "$case")") &
second=$!
budget "$second" 30 180
while kill -0 "$second" 2>/dev/null && in_budget "$second"; do sleep 0.1; done
if kill -0 "$second" 2>/dev/null; then echo "the second start did not end"; kill "$second" "$first"; exit 1; fi
wait "$second" || rc=$?
[ "$rc" -eq 0 ] || { echo "the second start ended with $rc"; kill "$first"; exit 1; }
want="$(basename "$case") - Pellomar QEL"
title=""
budget "$first" 30 90
while in_budget "$first"; do
  title=$(xdotool getwindowname "$win" 2>/dev/null || true)
  [ "$title" = "$want" ] && break
  sleep 0.1
done
[ "$title" = "$want" ] || { echo "the first QEL's title is '$title', not '$want'"; kill "$first"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "the first QEL ended"; exit 1; }
windows=$(xdotool search --onlyvisible --name "Pellomar QEL" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || { echo "$windows main windows, not one"; kill "$first"; exit 1; }
echo "the second start handed its case over and ended; one QEL shows it"
quit "$win" "$first" || { echo "the first QEL did not end well"; exit 1; }

"$qel" &
crashed=$!
win=$(wait_window "$crashed") || { echo "the QEL to be killed showed no window"; exit 1; }
# The process of the window, not its watcher; SIGKILL is no crash, and nothing starts again.
kill -KILL "$(xdotool getwindowpid "$win")"
wait "$crashed" 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/qel-* >/dev/null 2>&1 || { echo "the killed QEL left no socket to clean up"; exit 1; }
"$qel" "$case" &
third=$!
win=$(wait_window "$third") || { echo "the start after the crash showed no window"; exit 1; }
title=$(xdotool getwindowname "$win")
[ "$title" = "$want" ] || { echo "after the crash the title is '$title', not '$want'"; kill "$third"; exit 1; }
echo "the start after a crash opened its case itself"
quit "$win" "$third"
SESSION

echo "== a second start hands its case over"
export HOME="$work/home2" XDG_CONFIG_HOME="$work/config2"
mkdir -p "$HOME" "$work/cases2"
cp "$fixture" "$work/cases2/one-bridge.qel"
rc=0
bash "$here/with-xvfb.sh" bash "$work/handover.sh" "$qel" "$work/cases2/one-bridge.qel" || rc=$?
[ "$rc" -eq 0 ] || { echo "hand-over: exit status $rc"; exit 1; }
# Two QELs ended by File > Exit; the second start and the killed one wrote nothing.
check_home "hand-over" 2
echo "xvfb test passed"
