# Private desktop peers for the desktop tests. Source this file, then:
#   start_peers [x] [wm] [compositor] [bus] [tray] [keyring] [tmux]   (default: x wm bus)
#   stop_peers                                             (ends exactly what was started)
# HOME and the XDG folders must be set before (tests/support/isolated does it); the buses are
# started from configurations without service directories, so nothing is activated behind a
# test's back. The peers' sockets go in PEERS_DIR, by default under TMPDIR, which must be short
# (a socket's path holds at most 107 bytes). A peer that cannot start makes start_peers fail
# with the peer's own message.

PEERS_DIR=${PEERS_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/vpeers.XXXXXX")}
PEERS_PIDS=()
PEERS_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

_peers_fail() { # what, log file: says which peer did not start and what it said
  echo "peers: $1 did not start" >&2
  [ -s "$2" ] && sed 's/^/  /' "$2" >&2
  return 1
}

_peers_wait_name() { # bus name log
  local i
  for i in $(seq 1 500); do
    gdbus call --"$1" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner "$2" 2>/dev/null | grep -q true && return 0
    sleep 0.02
  done
  _peers_fail "$2 (on the $1 bus)" "$3"
}

_peers_x() {
  Xvfb -displayfd 3 -noreset -screen 0 ${PEERS_SCREEN:-1920x1080x24} -nolisten tcp 3>"$PEERS_DIR/xvfb.fd" >"$PEERS_DIR/xvfb.log" 2>&1 &
  PEERS_PIDS+=($!)
  local i; for i in $(seq 1 500); do [ -s "$PEERS_DIR/xvfb.fd" ] && break; sleep 0.01; done
  [ -s "$PEERS_DIR/xvfb.fd" ] || { _peers_fail Xvfb "$PEERS_DIR/xvfb.log"; return 1; }
  export DISPLAY=:$(cat "$PEERS_DIR/xvfb.fd")
  export QT_QPA_PLATFORM=xcb
}

_peers_wm() {
  printf '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/><mouse/></openbox_config>\n' >"$PEERS_DIR/rc.xml"
  openbox --sm-disable --config-file "$PEERS_DIR/rc.xml" >"$PEERS_DIR/openbox.log" 2>&1 &
  PEERS_PIDS+=($!)
  local i; for i in $(seq 1 500); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.02
  done
  _peers_fail openbox "$PEERS_DIR/openbox.log"
}

_peers_compositor() { # a compositing manager drawing shadows (xcompmgr -c); ready once it owns _NET_WM_CM_S0
  xcompmgr -c >"$PEERS_DIR/xcompmgr.log" 2>&1 &
  PEERS_PIDS+=($!)
  local i; for i in $(seq 1 500); do
    xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"' && return 0; sleep 0.02
  done
  _peers_fail xcompmgr "$PEERS_DIR/xcompmgr.log"
}

_peers_bus() {
  printf '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n<busconfig><type>session</type><listen>unix:tmpdir=%s</listen><auth>EXTERNAL</auth><policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n' "$PEERS_DIR" >"$PEERS_DIR/session.conf"
  local out spid ypid
  out=$(dbus-daemon --config-file="$PEERS_DIR/session.conf" --fork --print-address=1 --print-pid=1 \
    2>"$PEERS_DIR/session-bus.log" | paste -sd' ')
  read -r DBUS_SESSION_BUS_ADDRESS spid <<<"$out" || true
  [ -n "${spid:-}" ] || { _peers_fail "the session bus" "$PEERS_DIR/session-bus.log"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS; PEERS_PIDS+=($spid)
  sed "s#@SOCK@#$PEERS_DIR/system_bus_socket#" "$PEERS_HERE/sysbus.conf.in" >"$PEERS_DIR/sysbus.conf"
  out=$(dbus-daemon --config-file="$PEERS_DIR/sysbus.conf" --fork --print-address=1 --print-pid=1 \
    2>"$PEERS_DIR/system-bus.log" | paste -sd' ')
  read -r DBUS_SYSTEM_BUS_ADDRESS ypid <<<"$out" || true
  [ -n "${ypid:-}" ] || { _peers_fail "the system bus" "$PEERS_DIR/system-bus.log"; return 1; }
  export DBUS_SYSTEM_BUS_ADDRESS; PEERS_PIDS+=($ypid)
}

_peers_tray() {
  gtk-sni-tray-standalone --watcher >"$PEERS_DIR/sni.log" 2>&1 &
  PEERS_PIDS+=($!)
  _peers_wait_name session org.kde.StatusNotifierWatcher "$PEERS_DIR/sni.log"
}

_peers_keyring() {
  printf 'ci-pass' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$PEERS_DIR/gkd.log" 2>&1 &
  PEERS_PIDS+=($!)
  _peers_wait_name session org.freedesktop.secrets "$PEERS_DIR/gkd.log"
}

_peers_tmux() {
  export PEERS_TMUX="$PEERS_DIR/tmux.sock"
  tmux -S "$PEERS_TMUX" new-session -d -s ci -x 120 -y 30 2>"$PEERS_DIR/tmux.log" ||
    { _peers_fail tmux "$PEERS_DIR/tmux.log"; return 1; }
}

_peers_dunst() { # a notification server, on the session bus of "bus"; it needs "x" too
  dunst >"$PEERS_DIR/dunst.log" 2>&1 &
  PEERS_PIDS+=($!)
  _peers_wait_name session org.freedesktop.Notifications "$PEERS_DIR/dunst.log"
}

_peers_eds() { # Evolution Data Server: a session bus of its own that can activate only its registry and calendar factory
  mkdir -p "$PEERS_DIR/services"
  local f; for f in org.gnome.evolution.dataserver.Sources5 org.gnome.evolution.dataserver.Calendar8; do
    [ -f "/usr/share/dbus-1/services/$f.service" ] || { echo "peers: $f.service is not installed (evolution-data-server)" >&2; return 1; }
    cp "/usr/share/dbus-1/services/$f.service" "$PEERS_DIR/services/"
  done
  printf '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n<busconfig><type>session</type><listen>unix:tmpdir=%s</listen><auth>EXTERNAL</auth><servicedir>%s/services</servicedir><policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n' "$PEERS_DIR" "$PEERS_DIR" >"$PEERS_DIR/eds-bus.conf"
  local out spid
  out=$(dbus-daemon --config-file="$PEERS_DIR/eds-bus.conf" --fork --print-address=1 --print-pid=1 \
    2>"$PEERS_DIR/eds-bus.log" | paste -sd' ')
  read -r DBUS_SESSION_BUS_ADDRESS spid <<<"$out" || true
  [ -n "${spid:-}" ] || { _peers_fail "the task lists' bus" "$PEERS_DIR/eds-bus.log"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS; PEERS_PIDS+=($spid)
  PEERS_EDS_BUS=$DBUS_SESSION_BUS_ADDRESS
}

# The processes the task lists' bus activated, by the PIDs the bus gives for its connections.
_peers_eds_pids() {
  local name
  for name in $(gdbus call --address "$PEERS_EDS_BUS" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.ListNames 2>/dev/null | grep -o "':[0-9.]*'" | tr -d "'"); do
    gdbus call --address "$PEERS_EDS_BUS" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null | grep -o '[0-9]\+' | head -1
  done | sort -u | grep -v "^$$\$"
}

_peers_pulse() { # PulseAudio: a null sink for output and a microphone fed through $PEERS_MIC (16 kHz mono s16le)
  export PULSE_SERVER="unix:$PEERS_DIR/pulse.sock" PEERS_MIC="$PEERS_DIR/mic.fifo"
  HOME="$PEERS_DIR" XDG_RUNTIME_DIR="$PEERS_DIR" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target="file:$PEERS_DIR/pa.log" \
    -L "module-native-protocol-unix socket=$PEERS_DIR/pulse.sock auth-anonymous=1" -L "module-null-sink sink_name=vsink" \
    -L "module-pipe-source source_name=vmic file=$PEERS_MIC format=s16le rate=16000 channels=1" >"$PEERS_DIR/pa.out" 2>&1 &
  PEERS_PIDS+=($!)
  local i; for i in $(seq 1 200); do pactl info >/dev/null 2>&1 && break; sleep 0.02; done
  pactl set-default-source vmic 2>/dev/null || { _peers_fail PulseAudio "$PEERS_DIR/pa.log"; return 1; }
  pactl set-default-sink vsink
}

_peers_speechd() { # speech-dispatcher with its espeak-ng module, speaking into the private PulseAudio
  export SPEECHD_ADDRESS="unix_socket:$PEERS_DIR/spd.sock"
  HOME="$PEERS_DIR" XDG_RUNTIME_DIR="$PEERS_DIR" speech-dispatcher -s -t 0 -c unix_socket -S "$PEERS_DIR/spd.sock" \
    >"$PEERS_DIR/spd.log" 2>&1 &
  PEERS_PIDS+=($!)
  local i; for i in $(seq 1 250); do [ -S "$PEERS_DIR/spd.sock" ] && return 0; sleep 0.02; done
  _peers_fail speech-dispatcher "$PEERS_DIR/spd.log"
}

start_peers() {
  local want=("$@"); [ ${#want[@]} -eq 0 ] && want=(x wm bus)
  export NO_AT_BRIDGE=1 GTK_A11Y=none
  local p; for p in "${want[@]}"; do "_peers_$p" || return 1; done
  echo "${PEERS_PIDS[*]}" >"$PEERS_DIR/pids"
}

stop_peers() {
  [ -n "${PEERS_TMUX:-}" ] && tmux -S "$PEERS_TMUX" kill-server 2>/dev/null
  local p
  if [ -n "${PEERS_EDS_BUS:-}" ]; then
    for p in $(_peers_eds_pids); do [ "$p" != "$$" ] && PEERS_PIDS=("$p" "${PEERS_PIDS[@]}"); done
  fi
  for p in "${PEERS_PIDS[@]}"; do kill -- "$p" 2>/dev/null; done
  for p in "${PEERS_PIDS[@]}"; do
    local i; for i in $(seq 1 100); do kill -0 -- "$p" 2>/dev/null || break; sleep 0.01; done
    kill -9 -- "$p" 2>/dev/null
  done
  PEERS_PIDS=()
  rm -rf "$PEERS_DIR"
}
