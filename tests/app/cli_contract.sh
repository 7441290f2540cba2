#!/usr/bin/env bash
# Drives the real binary the way the automation contract promises: flags, scenario errors, the store.
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A bad flag prints the usage and exits 2.
"$game" --headless --no-such-flag >"$work/out" 2>"$work/err"; status=$?
[ $status -eq 2 ] || fail "bad flag exited $status, not 2"
grep -q -- '--scenario' "$work/err" || fail "bad flag did not print the usage"
"$game" --headless --window 12by7 >/dev/null 2>&1; [ $? -eq 2 ] || fail "bad --window not refused"
"$game" --headless --level 99 >/dev/null 2>&1; [ $? -eq 2 ] || fail "--level 99 not refused"
"$game" --help >"$work/out" 2>&1 || fail "--help did not exit 0"

# A bad scenario line stops the run with 'line N: reason' and exit 2, before anything runs.
printf 'wait 0.1\nfly away\n' >"$work/bad.txt"
"$game" --headless --data-dir "$work/d0" --scenario "$work/bad.txt" >"$work/out" 2>"$work/err"; status=$?
[ $status -eq 2 ] || fail "bad scenario exited $status"
grep -q "^line 2: unknown command 'fly'" "$work/err" || fail "bad scenario message: $(cat "$work/err")"
printf 'pref no_such_key 3\n' >"$work/badkey.txt"
"$game" --headless --data-dir "$work/d0" --scenario "$work/badkey.txt" >/dev/null 2>"$work/err"; status=$?
[ $status -eq 2 ] && grep -q '^line 1: ' "$work/err" || fail "unknown preference key not refused"

# A stored value survives the process.
printf 'pref last_played_level 7\ndump\n' >"$work/write.txt"
printf 'frames 2\ndump\n' >"$work/read.txt"
"$game" --headless --data-dir "$work/d1" --scenario "$work/write.txt" >"$work/w.json" 2>/dev/null || fail "write run failed"
"$game" --headless --data-dir "$work/d1" --scenario "$work/read.txt" >"$work/r.json" 2>/dev/null || fail "read run failed"
for f in w r; do
  python3 - "$work/$f.json" <<'PY' || fail "$f: dump did not show last_played_level 7"
import json, sys
lines = [l for l in open(sys.argv[1]) if l.startswith("{")]
state = json.loads(lines[-1])
assert state["prefs"]["last_played_level"] == 7, state["prefs"]
for key in ("frame", "time", "scene", "flags", "counters", "prefs", "panels", "player", "ads", "log"):
    assert key in state, key
assert len(state["prefs"]) == 16
PY
done

if [ $failures -eq 0 ]; then echo "cli contract: all checks passed"; else exit 1; fi
