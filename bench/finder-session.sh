# Sourced by the benchmarks through the real finder under Wine
# (run-finder-bench.sh, run-load-bench.sh): builds gen-tree (native) and the
# given Windows targets, and makes the path list they serve.
#
#   finder_session_setup TARGET...   sets $list to the path list's file
#   windows_path FILE                the file as Wine shows it
#
# WIN_BUILD_DIR (default build/windows): the windows preset, built here.
# NATIVE_BUILD_DIR (default build/native): the native preset, for gen-tree.
# BENCH_DIR (default build/bench-data): the path list, shared with the other
#   benchmarks; made again only when the generator changed.
# COUNT (default 1M): entries in the list.
WIN_BUILD_DIR=${WIN_BUILD_DIR:-build/windows}
NATIVE_BUILD_DIR=${NATIVE_BUILD_DIR:-build/native}
BENCH_DIR=${BENCH_DIR:-build/bench-data}
COUNT=${COUNT:-1M}

log() { printf '%s\n' "$*" >&2; }

# The same identity as the other benchmark scripts give their lists.
workload_id() {
    cat bench/workload/{random.h,name_pool.*,tree_generator.*,disk_tree.*,gen_tree.cpp} | sha256sum | cut -c1-16
}

finder_session_setup() {
    mkdir -p "$BENCH_DIR"
    local build_log="$BENCH_DIR/$1-build.log"
    log "building gen-tree (native) and $* (windows)"
    { cmake --preset native -B "$NATIVE_BUILD_DIR" && cmake --build "$NATIVE_BUILD_DIR" -j2 --target gen-tree &&
      cmake --preset windows -B "$WIN_BUILD_DIR" &&
      cmake --build "$WIN_BUILD_DIR" -j2 --target "$@" desktop-keeper
    } >"$build_log" 2>&1 || { tail -40 "$build_log"; exit 1; }

    list="$BENCH_DIR/list-${COUNT,,}.txt"
    if [[ -f $list.id && $(cat "$list.id") == "$(workload_id)" ]]; then
        log "reusing $list"
    else
        log "generating $list"
        "$NATIVE_BUILD_DIR/bench/workload/gen-tree" --count "$COUNT" --list "$list.partial" 2>"$list.stats"
        mv "$list.partial" "$list"
        workload_id >"$list.id"
    fi
}

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }
