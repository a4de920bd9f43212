#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test through CTest;
# then builds the widget-free tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

modal_install_packages
modal_ensure_comma_locale

modal_build "$MODAL_BUILD"
# As root, this script already treats the machine as its own (it installs packages): the
# package test may then install the built .deb and remove it again.
if [ "$(id -u)" -eq 0 ]; then
  export MODAL_PACKAGE_INSTALL_TEST=1
fi
QT_QPA_PLATFORM=offscreen ctest --test-dir "$MODAL_BUILD" --output-on-failure -j"$(nproc)"

sanitized="$MODAL_ROOT/build-sanitize"
modal_build "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMODAL_SANITIZE=ON \
  -DMODAL_BUILD_GUI=OFF -DMODAL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$sanitized" --output-on-failure -j"$(nproc)"
