#!/usr/bin/env bash
# The CPU seconds of a clean configure and build of a source tree, summed
# over its compiles and its links, with the costliest of each: a figure that
# a loaded machine changes far less than wall-clock time.
#   bench/build_cpu.sh [SOURCE_DIR] [JOBS] [TOP]
# Defaults: this tree, 3 jobs, the 15 costliest. Extra cmake arguments may
# come in ZENTRIVO_CMAKE_ARGS.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source=$(cd "${1:-$here}" && pwd)
jobs=${2:-3}
top=${3:-15}
read -r -a cmake_args <<<"${ZENTRIVO_CMAKE_ARGS:-}"

work=$(mktemp -d "${TMPDIR:-/tmp}/zentrivo-build-cpu.XXXXXX")
trap 'rm -rf "$work"' EXIT
export ZENTRIVO_CPU_LOG=$work/cpu.log
: >"$ZENTRIVO_CPU_LOG"
launcher=$here/bench/cpu_time_launcher.sh
if ! cmake -S "$source" -B "$work/build" "${cmake_args[@]}" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" >"$work/log" 2>&1 ||
    ! cmake --build "$work/build" -j "$jobs" >>"$work/log" 2>&1; then
  tail -20 "$work/log" >&2
  echo "build_cpu: the build of $source failed" >&2
  exit 1
fi

summary() {
  awk -F'\t' -v kind="$1" '$2 == kind { n++; s += $1 } END { printf "%-8s %4d commands, %7.1f CPU-s\n", kind, n, s }' "$ZENTRIVO_CPU_LOG"
}
costliest() {
  awk -F'\t' -v kind="$1" '$2 == kind' "$ZENTRIVO_CPU_LOG" | sort -t$'\t' -k1,1nr | head -"$top" |
    sed "s|$work/build/||" | awk -F'\t' '{ printf "  %7.2f  %s\n", $1, $3 }'
}
echo "clean configure + build of $source at -j$jobs; load average $(cut -d' ' -f1-3 /proc/loadavg) after"
summary compile
summary link
awk -F'\t' '{ s += $1 } END { printf "total             %7.1f CPU-s\n", s }' "$ZENTRIVO_CPU_LOG"
echo "costliest compiles:"
costliest compile
echo "costliest links:"
costliest link
if [ -n "${ZENTRIVO_CPU_KEEP:-}" ]; then
  cp "$ZENTRIVO_CPU_LOG" "$ZENTRIVO_CPU_KEEP"
fi
