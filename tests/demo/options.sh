#!/usr/bin/env bash
# options.sh DEMO: the demo answers --help and a wrong option without any display.
set -uo pipefail
demo=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }

help=$("$demo" --help 2>&1); rc=$?
[ $rc -eq 0 ] || fail "--help ended with $rc: $help"
for state in closed music timer badge agents terminal popup popup-plain nudge open; do
  grep -q "[ ,]$state[,.]" <<<"$help" || fail "--help does not list the state $state"
done

err=$("$demo" --state nope 2>&1); rc=$?
[ $rc -eq 2 ] || fail "--state nope ended with $rc: $err"
grep -q 'no state "nope"; one of: closed, music' <<<"$err" || fail "--state nope said: $err"
err=$("$demo" --tab nope 2>&1); rc=$?
[ $rc -eq 2 ] && grep -q 'no tab "nope"' <<<"$err" || fail "--tab nope: $rc $err"
echo "PASS"
