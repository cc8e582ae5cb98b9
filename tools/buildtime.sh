#!/usr/bin/env bash
# Times a clean build as a new machine sees it: 2 jobs, no ccache, a fresh
# build folder. Prints the minutes and the slowest translation units (from
# ninja's log of per-edge times).
#   tools/buildtime.sh [target...]      (default: everything)
#   VANTOREL_BUILDTIME_JOBS=2  VANTOREL_BUILDTIME_TOP=15
#   VANTOREL_BUILDTIME_KEEP=1  keeps the build folder
#   VANTOREL_BUILDTIME_CMAKE_ARGS="-DVANTOREL_UNITY_BUILD=OFF -DVANTOREL_PCH=OFF"
#                              times the same tree built file by file
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VANTOREL_BUILDTIME_JOBS:-2}"
top="${VANTOREL_BUILDTIME_TOP:-15}"
build="$(mktemp -d "${TMPDIR:-/tmp}/vantorel-buildtime.XXXXXX")"
cleanup() { [ -n "${VANTOREL_BUILDTIME_KEEP:-}" ] || rm -rf "$build"; }
trap cleanup EXIT

export CCACHE_DISABLE=1
echo "buildtime: $source_dir -> $build, -j$jobs, ccache disabled"
# shellcheck disable=SC2086 # the extra arguments are split on purpose
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VANTOREL_BUILDTIME_CMAKE_ARGS:-} >"$build/configure.log"

targets=()
for t in "$@"; do targets+=(--target "$t"); done
# Wall time, and the processor time of every compiler and linker: the
# latter barely changes when other builds share the machine.
start=$(date +%s.%N)
TIMEFORMAT='%U %S'
{ time cmake --build "$build" -j "$jobs" "${targets[@]}" >"$build/build.log" 2>&1; } 2>"$build/cpu.txt" || {
    tail -n 40 "$build/build.log" >&2
    exit 1
}
end=$(date +%s.%N)
cpu=$(awk '{ printf "%.1f", ($1 + $2) / 60 }' "$build/cpu.txt")

# .ninja_log: start ms, end ms, mtime, output, hash (one line per edge).
awk 'NR > 1 { printf "%.1f\t%s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" | sort -rn >"$build/edges.txt"
awk -v secs="$(echo "$end - $start" | bc)" -v jobs="$jobs" '
    $2 ~ /\.o$/ { n++; compile += $1; next }
    { other += $1 }
    END {
        printf "buildtime: %.1f minutes (-j%d): %d compiles, %.1f min of compile time; links and the rest %.1f min\n",
            secs / 60, jobs, n, compile / 60, other / 60
    }' "$build/edges.txt"
echo "buildtime: $cpu minutes of processor time (user + system), so at least $(echo "scale=1; $cpu / $jobs" | bc) minutes on $jobs idle cores"
echo "buildtime: load average at the end $(cut -d' ' -f1-3 /proc/loadavg) (other builds on this machine add noise)"
echo "slowest translation units:"
awk '$2 ~ /\.o$/' "$build/edges.txt" | head -n "$top" | awk '{ printf "  %6.1fs  %s\n", $1, $2 }'
