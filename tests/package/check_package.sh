#!/usr/bin/env bash
# Builds the Debian package of the build with CPack and checks its files and control fields
# with dpkg-deb; runs the packaged program from the unpacked tree. Where the machine is
# declared disposable (MODAL_PACKAGE_INSTALL_TEST=1, as test.sh does when it runs as root)
# and this runs as root, it also installs the package, runs the installed program from a
# clean HOME, and removes the package again.
# Usage: check_package.sh CPACK BUILD_DIR SCRATCH VERSION EXAMPLE
# Exit status 77 (a skip for CTest) when dpkg-deb is missing.
set -euo pipefail
cpack="$1" build="$2" scratch="$3" version="$4" example="$5"

command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing: skipped"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=("$scratch"/modal-synthesis_*.deb)
[ -f "${deb[0]}" ] || fail "no .deb in $scratch"
deb="${deb[0]}"

# The files: exactly the program, the example, the desktop entry, the icon and the metainfo.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected=$(sort <<'LIST'
./usr/bin/modal-synthesis
./usr/share/applications/modal-synthesis.desktop
./usr/share/icons/hicolor/scalable/apps/modal-synthesis.svg
./usr/share/metainfo/modal-synthesis.metainfo.xml
./usr/share/modal-synthesis/modal-synthesis.txt
LIST
)
[ "$files" = "$expected" ] || fail "package files differ:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

# The control fields; the dependencies come from dpkg-shlibdeps reading the program.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = modal-synthesis ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for library in libqt6widgets6 libqt6charts6 libqt6svg6 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# The unpacked program runs, reads the defaults from a clean HOME and creates nothing there.
run_clean() {
  local program="$1" home="$2"
  env -i HOME="$home" LC_ALL=C.UTF-8 PATH=/usr/bin:/bin "$program" --batch --alfa 1
}
expect_defaults() {
  local out="$1" home="$2"
  [[ "$out" == *"x1=0.100 f0=0.100 Ku=0.100"* ]] || fail "not the defaults: $out"
  [ -z "$(ls -A "$home")" ] || fail "batch created files in HOME: $(ls -A "$home")"
}
dpkg-deb -x "$deb" "$scratch/root"
cmp "$scratch/root/usr/share/modal-synthesis/modal-synthesis.txt" "$example" ||
  fail "the example differs"
mkdir -p "$scratch/home"
expect_defaults "$(run_clean "$scratch/root/usr/bin/modal-synthesis" "$scratch/home")" \
  "$scratch/home"

if [ "${MODAL_PACKAGE_INSTALL_TEST:-0}" != 1 ] || [ "$(id -u)" -ne 0 ]; then
  echo "package checked (not installed: set MODAL_PACKAGE_INSTALL_TEST=1 and run as root)"
  rm -rf "$scratch"
  exit 0
fi
# One installing test at a time on the machine; a modal-synthesis the machine already has is
# not ours to replace.
exec 9>/run/lock/modal-synthesis-package-test.lock
flock 9
if dpkg -s modal-synthesis >/dev/null 2>&1; then
  echo "modal-synthesis is already installed on this machine: install step skipped"
  rm -rf "$scratch"
  exit 0
fi
trap 'dpkg -r modal-synthesis >/dev/null 2>&1 || true' EXIT
dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; }
mkdir -p "$scratch/installed-home"
expect_defaults "$(run_clean /usr/bin/modal-synthesis "$scratch/installed-home")" \
  "$scratch/installed-home"
dpkg -r modal-synthesis >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r failed"; }
[ ! -e /usr/bin/modal-synthesis ] || fail "/usr/bin/modal-synthesis left after dpkg -r"
trap - EXIT
echo "package checked, installed and removed"
rm -rf "$scratch"
