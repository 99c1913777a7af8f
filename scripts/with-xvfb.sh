#!/usr/bin/env bash
# Runs a command under a virtual X server of its own and returns the command's status.
# The display number is drawn at random from a high range, and drawn again when another
# server holds it: servers that let X choose (-displayfd alone, xvfb-run -a) all start at
# the lowest free number, and one of them ending could take away the socket of a server
# that had just been given the number it freed.
# -noreset: without it the server resets each time its last client leaves (the check
# below, and xdotool polling for a window while the program starts, leave many times),
# and a client that connects during a reset is turned away: the program's first start
# then failed with "could not connect to display", most often on a loaded machine where
# a reset takes long. The command starts only after a client has connected and read the
# screen; a server no client can reach is ended and a new one started, a few times, and
# the last one's log is printed on giving up.
# Usage: with-xvfb.sh COMMAND [ARG...]
set -euo pipefail
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "with-xvfb: $tool is not installed (bash scripts/deps.sh)"; exit 1; }
done
dir=$(mktemp -d)
xvfb=""
stop_server() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}
trap 'stop_server; rm -rf "$dir"' EXIT

# start_server: a server on a free number; its number in $display, or empty.
start_server() {
  display=""
  for _ in $(seq 1 20); do
    local n=$((1000 + RANDOM % 30000))
    rm -f "$dir/display"
    mkfifo "$dir/display"
    Xvfb ":$n" -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    # The server writes its number once it takes connections; it writes nothing when the
    # number is taken, and ends.
    read -r -t 120 display <"$dir/display" || true
    [ -n "$display" ] && return 0
    stop_server
  done
}

# can_connect: a client reaches the server and reads its screen, within a generous time
# (the client waits on the server, it does not spin, so wall time is the measure here).
can_connect() {
  local try
  for try in 1 2 3; do
    kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: the server of :$display ended"; return 1; }
    if DISPLAY=:$display timeout -k 5 60 xdpyinfo >"$dir/xdpyinfo.log" 2>&1 &&
      grep -q "^screen #0:" "$dir/xdpyinfo.log"; then
      return 0
    fi
    echo "with-xvfb: no client could connect to :$display (try $try):"
    sed 's/^/  /' "$dir/xdpyinfo.log"
    sleep "$try"
  done
  return 1
}

for attempt in 1 2 3 4 5; do
  start_server
  if [ -z "$display" ]; then
    echo "with-xvfb: the X server did not start (attempt $attempt):"
    sed 's/^/  /' "$dir/xvfb.log"
    continue
  fi
  can_connect && break
  echo "with-xvfb: the server of :$display, attempt $attempt, said:"
  sed 's/^/  /' "$dir/xvfb.log"
  stop_server
  display=""
done
[ -n "$display" ] || { echo "with-xvfb: giving up after 5 servers"; exit 1; }
DISPLAY=:$display "$@"
