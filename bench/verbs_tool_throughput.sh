#!/usr/bin/env bash
# Times `zentrivo-verbs forms` over 100,000 lines and prints the figure, then
# its peak memory on that input and on ten times as much.
#   bench/verbs_tool_throughput.sh [BUILD_DIR] [LINES]
# BUILD_DIR defaults to build; the strong list is BUILD_DIR/run/sverbs.dat.
# The lines are the quiz verb list, over and over, with every fourth verb
# typed with a stress answer instead.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
lines=${2:-100000}
tool=$build/tools/zentrivo-verbs
strong=$build/run/sverbs.dat
quiz=$root/data/averbs.txt

for needed in "$tool" "$strong" "$quiz"; do
  if [[ ! -r $needed ]]; then
    echo "verbs_tool_throughput: cannot read $needed (build the project first)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$quiz" |
  awk -v lines="$lines" '
    { verbs[n++] = $1 }
    END {
      if (n == 0) exit 1
      for (i = 0; i < lines; i++) {
        verb = verbs[i % n]
        if (i % 4 == 3) { gsub(/\*/, "", verb); print verb "\t" (i % 8 == 3 ? "Y" : "N") }
        else print verb
      }
    }' >"$work/in.txt"

best=
for run in 1 2 3; do
  start=$(date +%s%N)
  "$tool" forms --sverbs "$strong" <"$work/in.txt" >"$work/out.txt"
  end=$(date +%s%N)
  elapsed=$(( (end - start) / 1000 ))  # microseconds
  if [[ -z $best || $elapsed -lt $best ]]; then best=$elapsed; fi
done

written=$(wc -l <"$work/out.txt")
awk -v us="$best" -v lines="$lines" -v written="$written" 'BEGIN {
  printf "zentrivo-verbs forms: %d lines in, %d lines out, best of 3: %.3f s (%.0f lines/s)\n",
         lines, written, us / 1e6, lines / (us / 1e6)
}'

# Memory: the peak resident size with the input above, and with ten times
# as much; a tool that streams uses the same for both.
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
