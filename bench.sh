#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds the program with the benchmarks and runs each
# benchmark once (see "Benchmarks" in the README). Extra arguments go to every benchmark,
# e.g. ./bench.sh --benchmark_filter=StepResponse.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

modal_install_packages
bench_build="$MODAL_ROOT/build-bench"
modal_configure "$bench_build" -DMODAL_BUILD_BENCH=ON -DMODAL_BUILD_TESTS=OFF
cmake --build "$bench_build" -j"$(nproc)"
modal_run_benchmarks "$bench_build" "$@"
