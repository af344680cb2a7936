#!/usr/bin/env bash
# Times `zentrivo-verbs forms` beside an awk one-liner that reads the same
# lines and prints a line of seven fields for each, at 10,000, 100,000 and
# 1,000,000 lines (or the counts given), and prints both and their ratio;
# then the tool's peak memory on the largest input and on ten times as much.
#   bench/verbs_tool_throughput.sh [BUILD_DIR] [LINES...]
# BUILD_DIR defaults to build; the strong list is BUILD_DIR/run/sverbs.dat.
# The lines are the quiz verb list, over and over, with every fourth verb
# typed with a stress answer instead. ZENTRIVO_VERBS names another tool
# (say, one built from another commit) to time with the same lists.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
shift $(( $# > 0 ? 1 : 0 ))
counts=("$@")
if (( ${#counts[@]} == 0 )); then counts=(10000 100000 1000000); fi
tool=${ZENTRIVO_VERBS:-$build/tools/zentrivo-verbs}
strong=$build/run/sverbs.dat
quiz=$root/data/averbs.txt
runs=5

for needed in "$tool" "$strong" "$quiz"; do
  if [[ ! -r $needed ]]; then
    echo "verbs_tool_throughput: cannot read $needed (build the project first)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_input() {
  grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$quiz" |
    awk -v lines="$1" '
      { verbs[n++] = $1 }
      END {
        if (n == 0) exit 1
        for (i = 0; i < lines; i++) {
          verb = verbs[i % n]
          if (i % 4 == 3) { gsub(/\*/, "", verb); print verb "\t" (i % 8 == 3 ? "Y" : "N") }
          else print verb
        }
      }'
}

# The best of $runs wall times of a command, in microseconds.
best_of() {
  local best= start end elapsed
  for ((run = 0; run < runs; run++)); do
    start=$(date +%s%N)
    "$@" <"$work/in.txt" >"$work/out.txt"
    end=$(date +%s%N)
    elapsed=$(( (end - start) / 1000 ))
    if [[ -z $best || $elapsed -lt $best ]]; then best=$elapsed; fi
  done
  echo "$best"
}

# What awk does for a line: read it, print the verb and six forms of it.
awk_forms() {
  awk -F '\t' '{ v = $1; print v "\t" v "\t" v "\t" v "s\t" v "ing\t" v "ed\t" v "ed" }'
}

echo "best of $runs runs, wall time; ratio = zentrivo-verbs forms / awk"
for lines in "${counts[@]}"; do
  make_input "$lines" >"$work/in.txt"
  tool_us=$(best_of "$tool" forms --sverbs "$strong")
  written=$(wc -l <"$work/out.txt")
  awk_us=$(best_of awk_forms)
  awk -v lines="$lines" -v written="$written" -v t="$tool_us" -v a="$awk_us" 'BEGIN {
    printf "%8d lines in, %8d out: zentrivo-verbs %8.4f s (%9.0f lines/s), awk %8.4f s, ratio %.2f\n",
           lines, written, t / 1e6, lines / (t / 1e6), a / 1e6, t / a
  }'
done

# Memory: the peak resident size with the largest input above, and with ten
# times as much; a tool that streams uses the same for both.
for copies in 1 10; do
  python3 - "$tool" "$strong" "$work/in.txt" "$copies" <<'PY'
import resource, subprocess, sys
tool, strong, path, copies = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with open(path, "rb") as f:
    data = f.read()
proc = subprocess.Popen([tool, "forms", "--sverbs", strong], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
for _ in range(copies):
    proc.stdin.write(data)
proc.stdin.close()
proc.wait()
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
lines = copies * data.count(b"\n")
print(f"zentrivo-verbs forms: {lines} lines in, peak resident size {peak} KiB")
PY
done
