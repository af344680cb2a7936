#!/bin/sh
# zentrivo-web and its tests under ThreadSanitizer: configures a tree of its
# own (build-tsan/ unless BUILD_DIR says otherwise), builds only what the web
# tests need, runs the web unit tests, the store queue's tests and every test
# that starts zentrivo-web, then prints each report. Every process writes its
# reports to a file of its own, since the tests read the server's output.
# Exit status 0 when every test passes and no process reported anything.
#   JOBS=N         parallel build and test jobs (default 3)
#   TSAN_EXTRA=..  more TSAN_OPTIONS, e.g. "halt_on_error=1 history_size=5"
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-tsan}
jobs=${JOBS:-3}
logs=$build/tsan-logs
flags="-fsanitize=thread -fno-omit-frame-pointer"

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRIVO_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >"$build/tsan-configure.log" 2>&1 ||
  { cat "$build/tsan-configure.log"; exit 1; }
start=$(date +%s)
# Asio's fences draw one -Wtsan warning per handler type: kept in the log.
if ! cmake --build "$build" -j"$jobs" --target zentrivo-web zentrivo_web_tests zentrivo_progress_tests verb_lists \
  >"$build/tsan-build.log" 2>&1; then
  grep -B2 -A8 "error" "$build/tsan-build.log" | head -80
  echo "run_tsan: the build failed; see $build/tsan-build.log"
  exit 1
fi
echo "run_tsan: built in $(($(date +%s) - start)) s"

rm -rf "$logs"
mkdir -p "$logs"
TSAN_OPTIONS="exitcode=66 log_path=$logs/tsan second_deadlock_stack=1"
if [ -f "$root/tests/web/tsan.supp" ]; then
  TSAN_OPTIONS="$TSAN_OPTIONS suppressions=$root/tests/web/tsan.supp"
fi
TSAN_OPTIONS="$TSAN_OPTIONS ${TSAN_EXTRA:-}"
export TSAN_OPTIONS

failed=0
start=$(date +%s)
for unit in "$build/tests/web/zentrivo_web_tests" "$build/tests/progress/zentrivo_progress_tests"; do
  (cd "$(dirname "$unit")" && "$unit" --gtest_brief=1) >"$logs/$(basename "$unit").out" 2>&1 ||
    { failed=1; echo "run_tsan: $(basename "$unit") failed:"; tail -30 "$logs/$(basename "$unit").out"; }
done
# The tests that start zentrivo-web as a process; the include checks need no sanitizer.
ctest --test-dir "$build" -R '^web_' -E '_cannot_include_' -j"$jobs" --output-on-failure || failed=1
echo "run_tsan: tests ran in $(($(date +%s) - start)) s"

# Without verbosity a process writes a log only to report, but a notice is no fault.
reports=$(grep -lE "(WARNING|ERROR|FATAL): ThreadSanitizer|ThreadSanitizer: (CHECK|reported)" "$logs"/tsan.* 2>/dev/null)
if [ -z "$reports" ]; then
  echo "run_tsan: no ThreadSanitizer report in any process"
else
  failed=1
  for file in $reports; do
    echo "=== $file"
    cat "$file"
  done
  echo "run_tsan: distinct reports (count, summary):"
  cat $reports | grep "^SUMMARY: ThreadSanitizer" | sort | uniq -c | sort -rn
fi
exit $failed
