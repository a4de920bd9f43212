#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs on Debian 12 (as root, with apt-get) and builds it.
# Sourced by run.sh and test.sh; a second run installs nothing and rebuilds incrementally.
set -euo pipefail

MODAL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MODAL_BUILD="${MODAL_BUILD:-$MODAL_ROOT/build}"

# What building the program alone needs (the README's install section lists the same).
modal_program_packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
)
# What the tests, the benchmarks and the package's checks need besides.
modal_test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xclip fonts-dejavu-core
  locales libc-l10n
  qt6-translations-l10n
  dpkg-dev file
  lintian appstream desktop-file-utils man-db
)
modal_packages=("${modal_program_packages[@]}" "${modal_test_packages[@]}")

modal_install_packages() {
  local missing=()
  for package in "${modal_packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# A locale whose decimal separator is "," for the tests of the locale rule.
modal_ensure_comma_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "warning: could not generate ru_RU.UTF-8"
  fi
}

# modal_configure DIR [cmake options...]
modal_configure() {
  local dir="$1"
  shift
  cmake -S "$MODAL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
}

# modal_build DIR [cmake options...]: configures and builds everything, tests included.
modal_build() {
  modal_configure "$@"
  cmake --build "$1" -j"$(nproc)"
}

# modal_build_program DIR: configures and builds only the program (with the example beside
# it), not the tests and benchmarks.
modal_build_program() {
  modal_configure "$1"
  cmake --build "$1" --target modal-synthesis -j"$(nproc)"
}
