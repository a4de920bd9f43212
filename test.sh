#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds the program and its tests and runs every test
# through CTest; then runs the tests again in two instrumented builds: AddressSanitizer with
# UndefinedBehaviorSanitizer (the widget-free tests and the offscreen window tests), and
# ThreadSanitizer (the threaded code: ordered runs, scan jobs, the job runner, the batch's
# signal path). The benchmarks are built with the tests and run once each (./bench.sh
# measures them). Each stage reports its wall and processor time when it ends.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

modal_install_packages
modal_ensure_comma_locale

modal_timed "build" modal_build "$MODAL_BUILD" -DMODAL_BUILD_BENCH=ON
# As root, this script already treats the machine as its own (it installs packages): the
# package test may then install the built .deb and remove it again.
if [ "$(id -u)" -eq 0 ]; then
  export MODAL_PACKAGE_INSTALL_TEST=1
fi
# setup.sh has installed every tool the package test checks with (lintian, appstreamcli,
# desktop-file-validate, man, readelf, file): a missing one is a fault of the setup, not a
# reason to leave its check out.
export MODAL_PACKAGE_TOOLS_REQUIRED=1
QT_QPA_PLATFORM=offscreen modal_timed "tests" \
  ctest --test-dir "$MODAL_BUILD" --output-on-failure -j"$(nproc)"

# Every benchmark runs once, one iteration each (the longest on a share of their work), so
# that none stops compiling or working unseen; ./bench.sh measures them.
MODAL_BENCH_ONCE=1 modal_timed "benchmarks, once each" \
  modal_run_benchmarks "$MODAL_BUILD" --benchmark_min_time=0

# The instrumented builds compile only what their tests need, at -O1 with line tables only:
# enough for the sanitizers' reports, and far quicker to compile than -O2 with full debug
# information.
instrumented=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")
sanitized="$MODAL_ROOT/build-sanitize"
modal_timed "AddressSanitizer build" modal_build "$sanitized" "${instrumented[@]}" \
  -DMODAL_SANITIZE=address
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  LSAN_OPTIONS="suppressions=$MODAL_ROOT/tests/support/lsan.supp" \
  modal_timed "AddressSanitizer tests" ctest --test-dir "$sanitized" --output-on-failure \
  -j"$(nproc)" -L 'core|batch|window' -E 'xvfb'

threads="$MODAL_ROOT/build-tsan"
modal_timed "ThreadSanitizer build" modal_build_target "$threads" modal_threads_tests \
  "${instrumented[@]}" -DMODAL_SANITIZE=thread -DMODAL_BUILD_GUI=OFF
TSAN_OPTIONS=halt_on_error=1 modal_timed "ThreadSanitizer tests" \
  ctest --test-dir "$threads" --output-on-failure -j"$(nproc)" -L sanitizer
