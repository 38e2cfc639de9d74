#!/usr/bin/env bash
# tst_wrappers.sh DIR: the test wrappers themselves. `isolated` gives a command short private
# runtime and temporary folders and removes them when it ends, keeps its exit status and its
# death by a signal, and passes TERM on to it; a peer that cannot start fails `with-peers` with
# the peer's own message, before the command runs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
case "$root" in */testhome/*) ;; *) echo "tst_wrappers: refusing to use $root" >&2; exit 2;; esac
rm -rf "$root" && mkdir -p "$root"
failures=0
check() { # description command...
  local what=$1; shift
  if "$@"; then echo "PASS   : $what"; else echo "FAIL!  : $what"; failures=$((failures + 1)); fi
}
# How a command ended, as "exit N" or "signal N" (a shell cannot tell the two apart).
ended() { perl -e 'system(@ARGV); print $? & 127 ? "signal " . ($? & 127) : "exit " . ($? >> 8)' "$@" 2>/dev/null; }

# Short private folders, 0700, removed afterwards.
out=$("$here/isolated" "$root/t" sh -c \
  'echo "$XDG_RUNTIME_DIR" "$TMPDIR" "$(stat -c %a "$XDG_RUNTIME_DIR" "$TMPDIR" "${TMPDIR%/*}" | paste -sd,)"')
read -r run tmp modes <<<"$out"
check "runtime folder is short and private ($run)" grep -Eqx '/tmp/vx\.[A-Za-z0-9]{6}/run' <<<"$run"
check "temporary folder beside it ($tmp)" [ "$tmp" = "${run%/run}/tmp" ]
check "all three are 0700 ($modes)" [ "$modes" = 700,700,700 ]
check "the private folder is removed afterwards" [ ! -e "${run%/run}" ]

# Exit status and signals.
check "the exit status is the command's" [ "$(ended "$here/isolated" "$root/t" sh -c 'exit 3')" = "exit 3" ]
check "a crash stays a crash" [ "$(ended "$here/isolated" "$root/t" sh -c 'kill -SEGV $$')" = "signal 11" ]
"$here/isolated" "$root/t" sh -c \
  'echo "${XDG_RUNTIME_DIR%/run}" >"$VELMORIX_TEST_ROOT.ready"; trap "echo term >\"$VELMORIX_TEST_ROOT.got\"; exit 5" TERM
   while :; do sleep 0.05; done' &
wrapper=$!
for _ in $(seq 1 200); do [ -s "$root/t.ready" ] && break; sleep 0.05; done
kill -TERM "$wrapper"
wait "$wrapper"; rc=$?
check "TERM reaches the command" [ "$(cat "$root/t.got" 2>/dev/null)" = term ]
check "and its status comes back ($rc)" [ "$rc" = 5 ]
check "and the private folder is removed" [ ! -e "$(cat "$root/t.ready")" ]

# A bus whose socket path is too long does not start; the run fails with dbus-daemon's words.
long="$root/$(printf 'p%.0s' $(seq 1 110))"
mkdir -p "$long"
err=$(PEERS=bus PEERS_DIR="$long" "$here/with-peers" touch "$root/ran" 2>&1 >/dev/null); rc=$?
check "a peer that cannot start fails the run ($rc)" [ "$rc" != 0 ]
check "with the peer's own message" grep -q "Socket name too long" <<<"$err"
check "naming the peer" grep -q "peers: the session bus did not start" <<<"$err"
check "before the command runs" [ ! -e "$root/ran" ]

[ "$failures" = 0 ] || { echo "$failures failed" >&2; exit 1; }
