#!/usr/bin/env bash
# Runs a gui test program on an X server of its own: a fresh Xvfb display
# (a free one, picked by the server) with a window manager, Qt on xcb; both
# are stopped when the program ends, fails, or is stopped itself.
#   xtest-run.sh PROGRAM [ARGS...]
# TOVU_TEST_WM names the window manager: openbox (the default) or metacity.
# The screen is 1600x1000x24; a test whose name contains "1366x768" gets a
# 1366x768x24 screen; TOVU_TEST_SCREEN (WIDTHxHEIGHT) overrides both.
# Listing the tests (--gtest_list_tests) runs the program without a display.
set -u
for a in "$@"; do
  [ "$a" = --gtest_list_tests ] && exec "$@"
done

size=1600x1000
for a in "$@"; do
  case $a in --gtest_filter=*1366x768*) size=1366x768 ;; esac
done
size=${TOVU_TEST_SCREEN:-$size}

work=$(mktemp -d "${TMPDIR:-/tmp}/tovu-x.XXXXXX")
xpid="" wpid="" tpid="" display=""
# Whether process $1 runs (a child that ended stays a zombie until waited for).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
# Stops process $1 and waits for it. A TERM that meets the X server just as it
# goes to sleep can go unheeded until its next timer, minutes later: it is sent
# again after a second, and after five the process is killed; success means it
# had to be.
halt() {
  local pid=$1 n=0
  kill -TERM "$pid" 2>/dev/null || return 1
  while running "$pid" && ((n < 250)); do
    sleep 0.02
    ((++n == 50)) && kill -TERM "$pid" 2>/dev/null
  done
  local killed=1
  if running "$pid"; then
    echo "xtest-run: $(cat "/proc/$pid/comm" 2>/dev/null) did not stop on TERM and was killed" >&2
    kill -KILL "$pid" 2>/dev/null
    killed=0
  fi
  wait "$pid" 2>/dev/null
  return $killed
}
stop() {
  [ -n "$tpid" ] && halt "$tpid"
  [ -n "$wpid" ] && halt "$wpid"
  # A killed X server leaves its lock and socket behind.
  if [ -n "$xpid" ] && halt "$xpid" && [ -n "$display" ]; then
    rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Waits up to $1 tenths of a second for the command after it to succeed.
await() {
  local n=$1; shift
  until "$@"; do
    ((n-- > 0)) || return 1
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xpid=$!
if ! await 100 test -s "$work/display"; then
  echo "xtest-run: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
display=$(head -n1 "$work/display")
export DISPLAY=":$display"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# The window manager with its own empty configuration and cache folders, so
# that it reads the system's defaults and nothing of the user's (metacity's
# settings in memory, without a session bus; no compositing on Xvfb).
wm=${TOVU_TEST_WM:-openbox}
case $wm in
  openbox) wmcmd=(openbox --sm-disable) ;;
  metacity) wmcmd=(env GSETTINGS_BACKEND=memory metacity --sm-disable --compositor=none) ;;
  *) echo "xtest-run: unknown window manager '$wm' (openbox or metacity)" >&2; exit 2 ;;
esac
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "${wmcmd[@]}" >"$work/wm.log" 2>&1 &
wpid=$!
# The window manager manages the screen once it has named itself on the root window.
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! await 100 managing; then
  echo "xtest-run: $wm did not start on $DISPLAY" >&2; cat "$work/wm.log" >&2; exit 1
fi

"$@" &
tpid=$!
wait "$tpid"
rc=$?
tpid=""
exit "$rc"
