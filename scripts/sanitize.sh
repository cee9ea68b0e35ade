#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (beside build/, which it
# leaves alone) and runs the whole suite headless. A use after free, an
# overflow, a float converted to an integer that cannot hold it or a leak in
# our code fails the test that met it. Run it before a change is closed.
#
#   scripts/sanitize.sh [ctest arguments...]     e.g. -R cases_ to run a part
#
# JOBS (default 3) sets the parallel jobs of the build and of the run. The
# instrumented compile is what makes the build long (each file's inline Qt
# code is instrumented again), so the library compiles in its unity batches
# at -Og (about half the compile of -O1 once instrumented) with line tables
# only (-g1, enough for the reports' file and line),
# and the test programs at -O0 -g1 over their one precompiled header (as in build/)
# of the Qt headers; ccache keeps the batches and the test files for the next
# run. The run takes whatever test programs CTest lists, so a new tst_*.cpp
# is built and run with no list to keep here.
# LEAKS=1 adds LeakSanitizer's check at each program's exit. It is off by
# default: the window tests leave their last windows to the end of the
# process (QApplication does not delete widgets), and Qt and fontconfig keep
# caches to the end; scripts/lsan.supp holds what is known to come from
# third-party libraries only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

# Only what is missing; the sanitizer runtimes come with g++.
bash scripts/setup.sh --install-only

jobs=${JOBS:-3}
dir=build-sanitize
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow"
flags+=" -fno-omit-frame-pointer"

# The build runs its own tools (the template, the placeholder picture), so the
# sanitizers' settings hold from here on.
export ASAN_OPTIONS="detect_leaks=${LEAKS:-0}:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

start=$SECONDS
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLARY_UNITY=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUILLARY_TEST_TIMEOUT=2400 >/dev/null
cmake --build "$dir" -j "$jobs"
built=$SECONDS

export QT_QPA_PLATFORM=offscreen
# The instrumented programs run several times slower than build/'s: Qt Test's
# watchdog on one test function (a bound on a hang, 300 s by default) and
# CTest's on one program (QUILLARY_TEST_TIMEOUT above) are lifted to match.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-1800000}
cd "$dir"
status=0
ctest -j "$jobs" --output-on-failure "$@" || status=$?
echo
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "sanitize: build $(minutes $((built - start))), run $(minutes $((SECONDS - built))) with $jobs jobs"
if [ "$status" -eq 0 ]; then
  echo "sanitize: every test ran clean under AddressSanitizer and UBSan"
else
  echo "sanitize: failures above (see Testing/Temporary/LastTest.log)"
fi
exit "$status"
