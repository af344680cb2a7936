#!/usr/bin/env bash
# Runs every fuzz target (the web server's too, when built) for a bounded
# time from its seed corpus, all at once, and prints what each did:
# executions, coverage, corpus size.
#   fuzz/run_fuzzers.sh BUILD_DIR [SECONDS]
# New inputs go to BUILD_DIR/fuzz-work, never into the repository. A target
# that breaks an invariant leaves its input in BUILD_DIR/fuzz-crashes; copy
# it into fuzz/corpus/NAME/ so that the corpus replay test keeps it fixed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
work=$build/fuzz-work
crashes=$build/fuzz-crashes
mkdir -p "$work" "$crashes"

pids=()
names=()
# The tutor's targets, then the web server's, when it was built.
targets=()
for corpus in "$here"/corpus/*/; do targets+=("$corpus:$build/fuzz/$(basename "$corpus")_fuzz"); done
if [[ -d $build/fuzz/web ]]; then
  for corpus in "$here"/web/corpus/*/; do targets+=("$corpus:$build/fuzz/web/$(basename "$corpus")_fuzzer"); done
fi
for target in "${targets[@]}"; do
  corpus=${target%%:*}
  binary=${target#*:}
  name=$(basename "$corpus")
  [[ -x $binary ]] || { echo "run_fuzzers: $binary is not built" >&2; exit 1; }
  mkdir -p "$work/$name"
  # Long enough for the shipped strong verb list, the largest seed.
  "$binary" -max_total_time="$seconds" -max_len=12000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$work/$name" "$corpus" >"$work/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -1)
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$name.log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$done_line")
  echo "fuzz $name: $status, ${runs:-?} executions in ${seconds} s, coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?}"
  if [[ $status != ok ]]; then
    grep -E 'invariant broken|ERROR|SUMMARY|Test unit written' "$work/$name.log" | head -20 >&2 || true
  fi
done
exit $failed
