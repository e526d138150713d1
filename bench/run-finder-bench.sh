#!/usr/bin/env bash
# The keystroke in the real finder under Wine: from the key press to the list
# showing the new count and its first page of rows, against a 1M-entry index,
# beside the client library's round trip and the engine alone.
#
#   bench/run-finder-bench.sh
#
# WIN_BUILD_DIR, NATIVE_BUILD_DIR, BENCH_DIR, COUNT: see finder-session.sh.
# REPEAT (default 5): how often each word is typed.
# WORDS: comma-separated words to type (default: finder-bench's own set).
# Prints one table on stdout. Take it on a quiet machine.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
source bench/finder-session.sh

REPEAT=${REPEAT:-5}
finder_session_setup finder-bench
args=(--pathlist "$(windows_path "$list")" --repeat "$REPEAT")
[ -n "${WORDS:-}" ] && args+=(--words "$WORDS")
scripts/wine-session.sh "$WIN_BUILD_DIR" wine "$WIN_BUILD_DIR/bin/finder-bench.exe" "${args[@]}"
