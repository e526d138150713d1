#!/usr/bin/env bash
# A minute of steady typing into the real finder under Wine against a
# 1M-entry index: every keystroke's latency from the key press to the painted
# answer, whether the answers fall behind, and the finder's and the service's
# memory at the start and the end.
#
#   bench/run-load-bench.sh
#
# WIN_BUILD_DIR, NATIVE_BUILD_DIR, BENCH_DIR, COUNT: see finder-session.sh.
# SECONDS_TYPED (default 60) and RATE (default 20): how long, and how many
# keys a second.
# WORDS: comma-separated words to type (default: load-bench's own set).
# Prints its tables on stdout; exits non-zero when a keystroke went
# unanswered or the finder's state disagrees with the last key. Take it on a
# quiet machine.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
source bench/finder-session.sh

finder_session_setup load-bench
args=(--pathlist "$(windows_path "$list")" --seconds "${SECONDS_TYPED:-60}" --rate "${RATE:-20}")
[ -n "${WORDS:-}" ] && args+=(--words "$WORDS")
log "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
scripts/wine-session.sh "$WIN_BUILD_DIR" wine "$WIN_BUILD_DIR/bin/load-bench.exe" "${args[@]}"
echo
echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
