#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb with one screen of SCREEN
# (such as 800x600x24), on a display number that the server picks itself
# among the free ones, with a cookie that only the command is given. (xvfb-run
# -a picks the number before its server starts, so that tests started at
# once can end up on one display, each moving the other's pointer.)
# Usage: xserver.sh SCREEN COMMAND [ARGUMENT...]
set -uo pipefail
screen=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/zvk_x_XXXXXX") || exit 1
xpid=
cpid=
cleanup() {
  [[ -n "$cpid" ]] && kill "$cpid" 2>/dev/null
  [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The server takes every cookie of its file, whatever display it names.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
xauth -q -f "$dir/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -screen 0 "$screen" 3>"$dir/display" 2>"$dir/log" &
xpid=$!
# It writes the display's number and a new line once it takes clients.
for ((i = 0; i < 600; i++)); do
  [[ $(wc -l <"$dir/display") -ge 1 ]] && break
  if ! kill -0 "$xpid" 2>/dev/null; then
    echo "Xvfb ended before it took clients:" >&2
    cat "$dir/log" >&2
    xpid=
    exit 1
  fi
  sleep 0.05
done
display=$(head -n 1 "$dir/display")
if [[ -z "$display" ]]; then
  echo "Xvfb gave no display in 30 s:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q -f "$dir/client" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
DISPLAY=:$display XAUTHORITY=$dir/client "$@" &
cpid=$!
wait "$cpid"
status=$?
cpid=
exit "$status"
