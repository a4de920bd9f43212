#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs on Debian 12 (as root, with apt-get) and builds it.
# Sourced by run.sh and test.sh; a second run installs nothing and rebuilds incrementally.
set -euo pipefail

MODAL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MODAL_BUILD="${MODAL_BUILD:-$MODAL_ROOT/build}"

# What building the program alone needs (the README's install section lists the same), and
# what the window needs to run as it should: a font, and Qt's own Russian texts for its
# standard menus and buttons.
modal_program_packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libxcb1-dev
  fonts-dejavu-core qt6-translations-l10n
  libeigen3-dev
)
# What the tests and the benchmarks need besides: their libraries, an X server for the
# window on a real display and a window manager to frame it there, the clipboard tool, the
# locales of the locale rule, and the tools the Debian package is built and checked with.
modal_test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xclip openbox x11-utils
  locales libc-l10n
  dpkg-dev file
  lintian appstream desktop-file-utils man-db
  poppler-utils
)

# modal_install_packages [package...]: installs those of the packages (by default, those of
# the program and of the tests) that are missing.
modal_install_packages() {
  local wanted=("$@")
  ((${#wanted[@]})) || wanted=("${modal_program_packages[@]}" "${modal_test_packages[@]}")
  local missing=()
  for package in "${wanted[@]}"; do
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

# modal_build_target DIR TARGET [cmake options...]: configures and builds one target and
# what it needs.
modal_build_target() {
  local dir="$1" target="$2"
  shift 2
  modal_configure "$dir" "$@"
  cmake --build "$dir" --target "$target" -j"$(nproc)"
}

# modal_build_program DIR: configures and builds only the program (with the example beside
# it), not the tests and benchmarks.
modal_build_program() {
  modal_build_target "$1" modal-synthesis
}

# modal_run_benchmarks DIR [benchmark arguments...]: runs every benchmark program built in
# DIR/bench once, with the arguments given; fails on the first that fails or reports an
# error of one of its benchmarks (Google Benchmark prints it and still ends with status 0).
modal_run_benchmarks() {
  local dir="$1" program found=0 report
  shift
  report="$(mktemp)"
  for program in "$dir"/bench/modal_bench*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    found=1
    echo "== $(basename "$program")"
    if ! QT_QPA_PLATFORM=offscreen "$program" "$@" | tee "$report" ||
       grep -q "ERROR OCCURRED" "$report"; then
      echo "benchmark failed: $program" >&2
      rm -f "$report"
      return 1
    fi
  done
  rm -f "$report"
  if [ "$found" -eq 0 ]; then
    echo "no benchmark program in $dir/bench" >&2
    return 1
  fi
}

# modal_timed <stage> <command...>: runs the command, then reports on standard error how
# long it took: the wall time, and the processor time (user and system) of the processes
# it started, which on a busy machine says more.
modal_timed() {
  local stage="$1"
  shift
  local started=$SECONDS before
  modal_children_cpu
  before=$MODAL_CHILDREN_CPU
  "$@"
  modal_children_cpu
  echo "== $stage: $((SECONDS - started)) s wall," \
       "$((MODAL_CHILDREN_CPU - before)) s processor time" >&2
}

# Sets MODAL_CHILDREN_CPU to the processor time, in whole seconds, of this shell's ended
# children so far. `times` must run in this shell itself, not in a subshell of its own.
modal_children_cpu() {
  local record self user system
  record="$(mktemp)"
  times >"$record"
  { read -r self; read -r user system; } <"$record"
  rm -f "$record"
  MODAL_CHILDREN_CPU="$(awk -v u="$user" -v s="$system" '
    function seconds(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t); sub(/s$/, "", t)
                              return m * 60 + t }
    BEGIN { printf "%d\n", seconds(u) + seconds(s) + 0.5 }')"
}
