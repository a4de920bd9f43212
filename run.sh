#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds the program alone (no tests, no benchmarks),
# and opens the window with the parameter file beside it (the shipped example until you edit
# it); without a display it runs the batch scan of that file instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

modal_install_packages
modal_build_program "$MODAL_BUILD"
program="$MODAL_BUILD/src/app/modal-synthesis"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
echo "No display found: running the batch scan of $(dirname "$program")/modal-synthesis.txt" >&2
exec "$program" --batch "$@"
