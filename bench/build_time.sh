#!/usr/bin/env bash
# A clean configure and build of everything, timed for this working tree and
# for an older commit side by side in one run, so that both see the same
# machine; prints both times and their ratio.
#   bench/build_time.sh [BASELINE_COMMIT] [JOBS] [ROUNDS]
# Defaults: 84da9fb, 4 jobs, 1 round. Each round builds the baseline, then
# this tree, each from an empty build folder; with several rounds the median
# of each is compared. Extra cmake arguments may come in ZENTRIVO_CMAKE_ARGS.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
baseline=${1:-84da9fb}
jobs=${2:-4}
rounds=${3:-1}
read -r -a cmake_args <<<"${ZENTRIVO_CMAKE_ARGS:-}"

work=$(mktemp -d "${TMPDIR:-/tmp}/zentrivo-build-time.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/baseline"
git -C "$here" archive "$baseline" | tar -x -C "$work/baseline"

# Seconds for one clean configure and build of the source folder $1.
clean_build() {
  local build=$work/build
  rm -rf "$build"
  local start end
  start=$(date +%s.%N)
  if ! cmake -S "$1" -B "$build" "${cmake_args[@]}" >"$work/log" 2>&1 ||
      ! cmake --build "$build" -j "$jobs" >>"$work/log" 2>&1; then
    tail -20 "$work/log" >&2
    echo "build_time: the build of $1 failed" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  rm -rf "$build"
  echo "$end - $start" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
old=()
new=()
for ((round = 1; round <= rounds; ++round)); do
  old+=("$(clean_build "$work/baseline")")
  new+=("$(clean_build "$here")")
  printf 'round %d: baseline %.1f s, this tree %.1f s\n' "$round" "${old[-1]}" "${new[-1]}"
done

old_median=$(printf '%s\n' "${old[@]}" | median)
new_median=$(printf '%s\n' "${new[@]}" | median)
echo "clean configure + build at -j$jobs on $(nproc) cores; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
printf '  baseline %s:  %6.1f s\n' "$(git -C "$here" rev-parse --short "$baseline")" "$old_median"
printf '  this tree (%s%s): %6.1f s\n' "$(git -C "$here" rev-parse --short HEAD)" \
  "$(git -C "$here" diff --quiet HEAD && echo "" || echo ", with changes")" "$new_median"
printf '  ratio this/baseline: %.2f\n' "$(echo "$new_median / $old_median" | bc -l)"
