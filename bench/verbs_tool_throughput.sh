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
runs=11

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

# Runs awk and the tool $runs times each on the same input, in turn, so
# that a change in the machine's load falls on both alike, and prints the
# best wall time and the best processor time (user and system) of each and
# their ratios to awk's, then the medians of the wall times and their ratio.
time_both() {
  python3 - "$runs" "$work/in.txt" "$work/out.txt" "$@" <<'PY'
import os, statistics, subprocess, sys, time
runs, source, sink, awk_program, tool, strong = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
commands = {"awk": ["awk", "-F", "\t", awk_program], "tool": [tool, "forms", "--sverbs", strong]}
walls = {name: [] for name in commands}
cpus = {name: [] for name in commands}
for _ in range(runs):
    # The tool last, so that the output counted below is its own.
    for name, command in commands.items():
        with open(source, "rb") as given, open(sink, "wb") as taken:
            start = time.perf_counter()
            child = subprocess.Popen(command, stdin=given, stdout=taken)
            _, _, usage = os.wait4(child.pid, 0)
            walls[name].append(time.perf_counter() - start)
            cpus[name].append(usage.ru_utime + usage.ru_stime)
tool_wall, tool_cpu, awk_wall, awk_cpu = min(walls["tool"]), min(cpus["tool"]), min(walls["awk"]), min(cpus["awk"])
tool_median, awk_median = statistics.median(walls["tool"]), statistics.median(walls["awk"])
lines = sum(1 for _ in open(source, "rb"))
written = sum(1 for _ in open(sink, "rb"))
print(f"{lines:8d} lines in, {written:8d} out: zentrivo-verbs {tool_wall * 1e3:8.2f} ms wall, "
      f"{tool_cpu * 1e3:8.2f} ms cpu; awk {awk_wall * 1e3:8.2f} ms wall, {awk_cpu * 1e3:8.2f} ms cpu; "
      f"ratio {tool_wall / awk_wall:.2f} wall, {tool_cpu / awk_cpu:.2f} cpu; "
      f"medians {tool_median * 1e3:.2f} and {awk_median * 1e3:.2f} ms wall, ratio {tool_median / awk_median:.2f}")
PY
}

# What awk does for a line: read it, print the verb and six forms of it.
awk_program='{ v = $1; print v "\t" v "\t" v "\t" v "s\t" v "ing\t" v "ed\t" v "ed" }'

echo "$runs runs each, in turn: best and median; ratio = zentrivo-verbs forms / awk (mawk or whichever awk is first on PATH)"
for lines in "${counts[@]}"; do
  make_input "$lines" >"$work/in.txt"
  time_both "$awk_program" "$tool" "$strong"
done

# Memory: the peak resident size with the largest input above, and with ten
# times as much through a pipe; a tool that streams uses the same for both.
# GNU time measures the tool alone (a Python parent's fork would count its own).
if [[ -x /usr/bin/time ]]; then
  for copies in 1 10; do
    peak=$(for ((i = 0; i < copies; i++)); do cat "$work/in.txt"; done |
             /usr/bin/time -f '%M' "$tool" forms --sverbs "$strong" 2>&1 >/dev/null | tail -n 1)
    echo "zentrivo-verbs forms: $(( copies * $(wc -l <"$work/in.txt") )) lines in, peak resident size $peak KiB"
  done
else
  echo "no /usr/bin/time here: peak memory not measured"
fi
