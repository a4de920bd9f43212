#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds the program alone (no tests, no benchmarks),
# and opens the window with the parameter file beside it (the shipped example until you edit
# it); without a display it runs the batch scan of that file instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

# Only what building and running the program needs: the tests' libraries and checkers are
# installed by ./test.sh.
modal_install_packages "${modal_program_packages[@]}"
modal_build_program "$MODAL_BUILD"
program="$MODAL_BUILD/src/app/modal-synthesis"

# The build puts the example beside the program written with "."; a locale that writes
# decimals with "," would read none of its reals. While that copy is still the unedited
# example (in either separator), it is written in the locale's separator, as the program
# writes a user's new file.
beside="$(dirname "$program")/modal-synthesis.txt"
example="$MODAL_ROOT/examples/modal-synthesis.txt"
with_comma="$(mktemp)"
sed -E '/^[[:space:]]*[;#[]/! s/^([^=]+=[[:space:]]*[-+]?[0-9]+)\.([0-9])/\1,\2/' "$example" \
  > "$with_comma"
if cmp -s "$beside" "$example" || cmp -s "$beside" "$with_comma"; then
  wanted="$example"
  [ "$(locale decimal_point 2>/dev/null)" = "," ] && wanted="$with_comma"
  cmp -s "$beside" "$wanted" || cp "$wanted" "$beside"
fi
rm -f "$with_comma"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
for argument in "$@"; do
  [ "$argument" = "--batch" ] && exec "$program" "$@"
done
echo "No display found: running the batch scan of $(dirname "$program")/modal-synthesis.txt" >&2
exec "$program" --batch "$@"
