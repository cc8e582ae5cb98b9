#!/usr/bin/env bash
# Times CI as a new machine sees it, then as the next clone on the same
# machine sees it:
#   1. a fresh clone, an empty ccache and an empty HOME: `CI=true bash .ci/run`
#      pinned to a few cores (2 by default, as the smallest machine has);
#   2. a second fresh clone in another folder with the first one's cache.
# For each it reports wall time, processor time (user and system), build
# steps, programs linked and the build folders' size; for the second, the
# ccache hit rate. Then the slowest steps of the cold run (from ninja's logs).
#   tools/buildtime.sh [--before REF] [--ref REF]
#     --ref REF     the commit to measure (default: HEAD of this checkout)
#     --before REF  measures REF first, the same way, and prints both
#   VANTOREL_BUILDTIME_CORES=0,1   the cores to pin to (taskset -c)
#   VANTOREL_BUILDTIME_TOP=15      how many slow steps to list
#   VANTOREL_BUILDTIME_KEEP=1      keeps the clones and the cache
#   VANTOREL_BUILDTIME_COLD_ONLY=1 skips the second clone
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="${VANTOREL_BUILDTIME_CORES:-0,1}"
top="${VANTOREL_BUILDTIME_TOP:-15}"
ref=HEAD
before=""
while [ $# -gt 0 ]; do
  case "$1" in
    --ref) ref="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    *) echo "usage: tools/buildtime.sh [--before REF] [--ref REF]" >&2; exit 2 ;;
  esac
done

work="$(mktemp -d "${TMPDIR:-/tmp}/vantorel-buildtime.XXXXXX")"
cleanup() { [ -n "${VANTOREL_BUILDTIME_KEEP:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
echo "buildtime: CI=true bash .ci/run on cores $cores, in $work"

# One CI run in a fresh clone of $1 at folder $2, cache $3; figures to $2.figures.
ci_run() {
  local commit="$1" dir="$2" cache="$3"
  git clone -q --no-local "$source_dir" "$dir"
  git -C "$dir" checkout -q "$commit"
  mkdir -p "$dir.home" "$cache"
  CCACHE_DIR="$cache" ccache -z >/dev/null
  local start end
  start=$(date +%s.%N)
  if ! (cd "$dir" && env -u VANTOREL_BUILD_DIR -u VANTOREL_SANITIZE_DIR HOME="$dir.home" CCACHE_DIR="$cache" CI=true \
      /usr/bin/time -f '%U %S' -o "$dir.cpu" taskset -c "$cores" bash .ci/run >"$dir.log" 2>&1); then
    tail -n 40 "$dir.log" >&2
    echo "buildtime: CI failed in $dir (log: $dir.log)" >&2
    VANTOREL_BUILDTIME_KEEP=1
    exit 1
  fi
  end=$(date +%s.%N)
  local steps=0 folders=()
  for b in "$dir"/build "$dir"/build-sanitize; do
    [ -f "$b/.ninja_log" ] || continue
    folders+=("$b")
    steps=$((steps + $(grep -vc '^#' "$b/.ninja_log")))
  done
  local hits
  hits=$(CCACHE_DIR="$cache" ccache -s | awk '/^ *Hits:/ { print $2 "/" $4 " " $5; exit }')
  {
    echo "wall=$(echo "($end - $start) / 60" | bc -l)"
    echo "cpu=$(awk '{ print ($1 + $2) / 60 }' "$dir.cpu")"
    echo "steps=$steps"
    echo "linked=$(grep -c 'Linking CXX executable' "$dir.log" || true)"
    echo "size=$(du -sb "${folders[@]}" | awk '{ s += $1 } END { print s / 1e9 }')"
    echo "hits=\"$hits\""
    echo "cache=$(du -sb "$cache" | awk '{ print $1 / 1e9 }')"
    echo "tests=\"$(grep -E 'tests passed|tests failed' "$dir.log" | tr '\n' ';')\""
  } >"$dir.figures"
  # The logs are all the report needs of a clone; its folders go, so four
  # clones never share the disk at once.
  for b in "${folders[@]}"; do cp "$b/.ninja_log" "$dir.ninja_log.${b##*/}"; done
  [ -n "${VANTOREL_BUILDTIME_KEEP:-}" ] || rm -rf "$dir" "$dir.home"
}

report() {
  local label="$1" dir="$2"
  # shellcheck disable=SC1090 # written by ci_run
  . "$dir/first.figures"
  printf 'buildtime: %s, cold (empty cache, fresh clone): %.1f min wall, %.1f min processor, %d build steps, %d programs linked, %.2f GB of build folders, %.2f GB of cache\n' \
    "$label" "$wall" "$cpu" "$steps" "$linked" "$size" "$cache"
  echo "buildtime: $label, tests: $tests"
  if [ -f "$dir/second.figures" ]; then
    . "$dir/second.figures"
    printf 'buildtime: %s, second clone with that cache: %.1f min wall, %.1f min processor, ccache hits %s\n' \
      "$label" "$wall" "$cpu" "$hits"
  fi
}

measure() {
  local commit="$1" dir="$2"
  mkdir -p "$dir"
  ci_run "$commit" "$dir/first" "$dir/ccache"
  if [ -z "${VANTOREL_BUILDTIME_COLD_ONLY:-}" ]; then
    ci_run "$commit" "$dir/second" "$dir/ccache"
  fi
}

commit=$(git -C "$source_dir" rev-parse "$ref")
if [ -n "$before" ]; then
  before_commit=$(git -C "$source_dir" rev-parse "$before")
  measure "$before_commit" "$work/before"
fi
measure "$commit" "$work/after"

echo "buildtime: load average at the end $(cut -d' ' -f1-3 /proc/loadavg) (other work on these cores adds noise)"
[ -n "$before" ] && report "before ($(git -C "$source_dir" rev-parse --short "$before_commit"))" "$work/before"
report "$(git -C "$source_dir" rev-parse --short "$commit")" "$work/after"

# .ninja_log: start ms, end ms, mtime, output, hash (one line per edge).
echo "slowest steps of the cold run:"
for log in "$work"/after/first.ninja_log.*; do
  [ -f "$log" ] || continue
  awk -v dir="${log##*.ninja_log.}" 'NR > 1 { printf "%.1f\t%s/%s\n", ($2 - $1) / 1000, dir, $4 }' "$log"
done | sort -rn | awk -v top="$top" 'NR <= top { printf "  %6.1fs  %s\n", $1, $2 }'
