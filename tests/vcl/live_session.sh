#!/usr/bin/env bash
# Runs a test program on a display of its own, with a temporary home and
# session folder:
#   live_session.sh x11 WIDTHxHEIGHT PROGRAM ARGS...   an X server (Xvfb)
#       that picks a free display, with the openbox window manager, whose
#       process id is in ZVK_LIVE_WM_PID;
#   live_session.sh wayland WIDTHxHEIGHT PROGRAM ARGS... a headless weston
#       compositor on a socket in the session folder.
# Everything it started ends with it, and its folder goes.
set -uo pipefail
mode=$1 size=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/zvk_live.XXXXXX") || exit 1
pids=()
finish() {
  # A test may have paused the window manager.
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null; kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT
mkdir -m 700 "$work/runtime" "$work/home"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
unset DISPLAY WAYLAND_DISPLAY

# Waits up to 20 s for a command to succeed.
await() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
  echo "live_session: gave up waiting for: $*" >&2
  return 1
}

case $mode in
  x11)
    # Xvfb writes the display it took to fd 3 once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    await test -s "$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    # openbox names itself on the screen before it is ready: a window mapped
    # meanwhile is never managed, nor shown. It runs its start-up command
    # once it manages windows.
    openbox --startup "touch '$work/wm-ready'" >"$work/openbox.log" 2>&1 &
    pids+=($!)
    export ZVK_LIVE_WM_PID=$!
    await test -e "$work/wm-ready" || { cat "$work/openbox.log" >&2; exit 1; }
    export QT_QPA_PLATFORM=xcb
    ;;
  wayland)
    weston --backend=headless-backend.so --socket=zvk-live --width="${size%x*}" --height="${size#*x}" \
      --idle-time=0 --log="$work/weston.log" &
    pids+=($!)
    await test -S "$XDG_RUNTIME_DIR/zvk-live" || { cat "$work/weston.log" >&2; exit 1; }
    # The widgets draw into shared memory: no EGL driver is loaded (one that
    # is keeps allocations the leak checks cannot tell from the program's).
    export WAYLAND_DISPLAY=zvk-live QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
    ;;
  *)
    echo "live_session: x11 or wayland, not $mode" >&2
    exit 2
    ;;
esac
"$@"
status=$?
exit $status
