#!/usr/bin/env bash
# The instructions DerivePForms costs a verb, over the verbs of
# phrase_benchmarks: the instructions (callgrind's count, exact and the same
# whatever the machine's load) of a run that derives every verb PASSES
# times, less those of a run that derives none, over the derivations made.
#   bench/derive_instructions.sh [BUILD_DIR] [PASSES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$(dirname "$here")/build}
passes=${2:-10}
bench=$build/bench/phrase_benchmarks
if ! command -v valgrind >/dev/null; then
  echo "derive_instructions: valgrind is not installed" >&2
  exit 1
fi
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --passes="$1" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
verbs=$("$bench" --passes=0 | awk '{ print $4 }')
with=$(count "$passes")
without=$(count 0)
awk -v with="$with" -v without="$without" -v passes="$passes" -v verbs="$verbs" 'BEGIN {
  printf "DerivePForms: %.1f instructions a verb (callgrind, %d passes over %d verbs)\n", (with - without) / (passes * verbs), passes, verbs }'
