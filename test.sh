#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test through CTest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

modal_install_packages
modal_ensure_comma_locale
modal_build
QT_QPA_PLATFORM=offscreen ctest --test-dir "$MODAL_BUILD" --output-on-failure -j"$(nproc)"
