#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the build with CPack and checks its files and control fields
# with dpkg-deb; runs the packaged program from the unpacked tree; checks the documentation,
# icons, desktop entry, metainfo, man pages, completion and hardening, and runs lintian,
# desktop-file-validate, appstreamcli and man on them where those tools are installed. Where the machine is
# declared disposable (MODAL_PACKAGE_INSTALL_TEST=1, as test.sh does when it runs as root)
# and this runs as root, it also installs the package, runs the installed program from a
# clean HOME, and removes the package again.
# Usage: check_package.sh CPACK BUILD_DIR SCRATCH VERSION EXAMPLE
# Exit status 77 (a skip for CTest) when dpkg-deb is missing. A checking tool that is not
# installed is noted and its check left out, unless MODAL_PACKAGE_TOOLS_REQUIRED=1 (as
# test.sh sets, having installed them all): then its absence fails the test.
set -euo pipefail
cpack="$1" build="$2" scratch="$3" version="$4" example="$5"

fail() { echo "FAIL: $*" >&2; exit 1; }
if ! command -v dpkg-deb >/dev/null; then
  [ "${MODAL_PACKAGE_TOOLS_REQUIRED:-0}" != 1 ] || fail "dpkg-deb is not installed"
  echo "dpkg-deb is missing: skipped"
  exit 77
fi
# not_checked TOOL WHAT: TOOL is missing, so WHAT is not checked.
not_checked() {
  [ "${MODAL_PACKAGE_TOOLS_REQUIRED:-0}" != 1 ] || fail "$1 is not installed: $2 cannot be checked"
  echo "$1 is not installed: $2 left unchecked"
}

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=("$scratch"/modal-synthesis_*.deb)
[ -f "${deb[0]}" ] || fail "no .deb in $scratch"
deb="${deb[0]}"

# The files: exactly the program, the library of its window and charts in the program's
# private folder, the example, the desktop entry, the icons, the metainfo, the man pages, the
# bash completion and the documentation: the README, the user's guide and the departures with
# their screenshots.
icon_sizes=(16 22 24 32 48 64 128 256)
app_id=io.github.modal_synthesis.ModalSynthesis
command -v dpkg-architecture >/dev/null || fail "dpkg-architecture (dpkg-dev) is not installed"
gui_library=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/modal-synthesis/libmodal-synthesis-gui.so
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected=$( {
  cat <<LIST
./usr/bin/modal-synthesis
./$gui_library
./usr/share/applications/$app_id.desktop
./usr/share/bash-completion/completions/modal-synthesis
./usr/share/doc/modal-synthesis/README.md.gz
./usr/share/doc/modal-synthesis/changelog.gz
./usr/share/doc/modal-synthesis/copyright
./usr/share/doc/modal-synthesis/docs/compare.png
./usr/share/doc/modal-synthesis/docs/departures.md
./usr/share/doc/modal-synthesis/docs/frequency.png
./usr/share/doc/modal-synthesis/docs/guide.md
./usr/share/doc/modal-synthesis/docs/identification.png
./usr/share/doc/modal-synthesis/docs/menu_commands.png
./usr/share/doc/modal-synthesis/docs/menu_file.png
./usr/share/doc/modal-synthesis/docs/nyquist.png
./usr/share/doc/modal-synthesis/docs/parameters.png
./usr/share/doc/modal-synthesis/docs/parameters_stall.png
./usr/share/doc/modal-synthesis/docs/report.png
./usr/share/doc/modal-synthesis/docs/response.png
./usr/share/doc/modal-synthesis/docs/robust.png
./usr/share/doc/modal-synthesis/docs/stability.png
./usr/share/doc/modal-synthesis/docs/unstable.png
./usr/share/doc/modal-synthesis/docs/window.png
./usr/share/icons/hicolor/scalable/apps/modal-synthesis.svg
./usr/share/man/man1/modal-synthesis.1.gz
./usr/share/man/ru/man1/modal-synthesis.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
./usr/share/modal-synthesis/modal-synthesis.txt
LIST
  for size in "${icon_sizes[@]}"; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/modal-synthesis.png"
  done
} | sort)
[ "$files" = "$expected" ] || fail "package files differ:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
# Folders and files as Debian makes them: root's, 755 and 644 (the program 755).
dpkg-deb -c "$deb" | awk '$2 != "root/root" {print}' | grep . &&
  fail "files not owned by root (above)"
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print}' | grep . &&
  fail "folders not 755 (above)"
dpkg-deb -c "$deb" | awk -v library="./$gui_library" '$NF == library && $1 != "-rw-r--r--" {print}' |
  grep . && fail "the library is not 644 (above)"

# The control fields; the dependencies come from dpkg-shlibdeps reading the program and its
# library.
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
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
cmp "$root/usr/share/modal-synthesis/modal-synthesis.txt" "$example" ||
  fail "the example differs"
mkdir -p "$scratch/home"
expect_defaults "$(run_clean "$root/usr/bin/modal-synthesis" "$scratch/home")" "$scratch/home"

# The unpacked program finds its library in the private folder beside its bin/ and draws; a
# command that draws nothing loads no Qt library at all (the loader's own trace says which).
draw_and_trace() {
  local program="$1" folder="$2"
  mkdir -p "$folder/trace"
  env -i HOME="$folder" LC_ALL=C.UTF-8 PATH=/usr/bin:/bin "$program" --batch --response 1 \
    --plot "$folder/response.svg" >/dev/null ||
    fail "$program did not draw --plot"
  grep -q '<svg' "$folder/response.svg" || fail "$program drew no SVG"
  env -i HOME="$folder" LC_ALL=C.UTF-8 LD_DEBUG=libs LD_DEBUG_OUTPUT="$folder/trace/ld" \
    "$program" --batch --alfa 1 >/dev/null || fail "$program --batch --alfa 1"
  grep -q 'libc\.so' "$folder"/trace/ld.* || fail "no trace of the loader"
  grep -h 'libQt6' "$folder"/trace/ld.* && fail "$program loads Qt for a batch command (above)"
  rm -rf "$folder"
}
draw_and_trace "$root/usr/bin/modal-synthesis" "$scratch/draw"

# --help names the installed example (beside the unpacked bin/) and the man page.
help=$(env -i LC_ALL=C.UTF-8 "$root/usr/bin/modal-synthesis" --help)
[[ "$help" == *"Пример файла параметров со всеми ключами: $(realpath "$root")/usr/share/modal-synthesis/modal-synthesis.txt"* ]] ||
  fail "--help does not name the installed example:"$'\n'"$help"
[[ "$help" == *"man modal-synthesis"* ]] || fail "--help does not name the man page"

# Hardened as Debian builds: PIE, read-only relocations bound at start, stack protector,
# checked string functions.
command -v readelf >/dev/null || not_checked readelf "the hardening"
if command -v readelf >/dev/null; then
  program="$root/usr/bin/modal-synthesis"
  readelf -h "$program" | grep -q 'Type:.*DYN' || fail "the program is not PIE"
  readelf -dW "$program" | grep 'NEEDED.*libQt6' && fail "the program links Qt itself (above)"
  for binary in "$program" "$root/$gui_library"; do
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$binary has no RELRO"
    readelf -dW "$binary" | grep -q 'BIND_NOW' || fail "$binary is not bound now"
    symbols=$(readelf --dyn-syms -W "$binary")
    [[ "$symbols" == *__stack_chk_fail* ]] || fail "$binary has no stack protector"
    grep -q '__[a-z]*_chk' <<<"$symbols" || fail "$binary uses no fortified function"
    # Stripped as dh_strip strips: no compilers' notes left (lintian's unneeded-section tags).
    readelf -SW "$binary" | grep -E '\] \.(comment|note) ' &&
      fail "the installed $binary keeps .comment or .note (above)"
  done
fi

# The documentation: a DEP-5 copyright naming the GPL-3+, the changelog for this version
# (gzipped at the highest level without a name or time, as Debian's tools make it), README.
doc="$root/usr/share/doc/modal-synthesis"
head -1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not DEP-5"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "copyright names no GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$doc/copyright" ||
  fail "copyright does not refer to the common license"
for gz in "$doc/changelog.gz" "$doc/README.md.gz" "$root"/usr/share/man/{,ru/}man1/modal-synthesis.1.gz; do
  gzip -t "$gz" || fail "not gzip: $gz"
  gzip -dc "$gz" | gzip -9 -n -c | cmp -s - "$gz" || fail "not gzip -9n: $gz"
done
gzip -dc "$doc/changelog.gz" | head -1 | grep -q "^modal-synthesis ($version) " ||
  fail "the changelog does not start with version $version"

# The icons: each PNG as large as its folder says.
command -v file >/dev/null || not_checked file "the icons' sizes"
for size in "${icon_sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/modal-synthesis.png"
  if command -v file >/dev/null; then
    file -b "$png" | grep -q "^PNG image data, $size x $size," ||
      fail "$png: $(file -b "$png")"
  fi
done

# The desktop entry: English by default, every translatable field also in Russian, with
# keywords; the same id in the metainfo, which names the license and a release.
desktop="$root/usr/share/applications/$app_id.desktop"
for key in Name GenericName Comment Keywords; do
  grep -q "^$key=" "$desktop" || fail "desktop entry: no $key"
  grep -q "^$key\[ru\]=" "$desktop" || fail "desktop entry: no $key[ru]"
done
grep -q '^Name=Modal synthesis$' "$desktop" || fail "desktop entry: Name is not English"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo: id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo: launchable is not $app_id.desktop"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "metainfo: no project_license"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"

# The man pages and the completion know every option --help lists, and the two options
# of the scan's refinement and margins; the pages give each key of the parameter file and
# the installed example's path.
options=$( { grep -o -- '--[a-z][a-z-]*' <<<"$help"; echo --refine; echo --margins; } | sort -u)
man_en=$(gzip -dc "$root/usr/share/man/man1/modal-synthesis.1.gz" | sed 's/\\-/-/g')
man_ru=$(gzip -dc "$root/usr/share/man/ru/man1/modal-synthesis.1.gz" | sed 's/\\-/-/g')
completion="$root/usr/share/bash-completion/completions/modal-synthesis"
for option in $options; do
  grep -q -- "^\.B[IR]* $option\b" <<<"$man_en" || fail "English man page lacks $option"
  grep -q -- "^\.B[IR]* $option\b" <<<"$man_ru" || fail "Russian man page lacks $option"
  grep -q -- "$option\b" "$completion" || fail "completion lacks $option"
done
for key in x1 f0 Ku Kf part u0 a2 a1 alfa1 alfa2 alfastep factor tfinite; do
  for page in "$man_en" "$man_ru"; do
    grep -q "^\.B \[[A-Za-z0-9]*\] $key\$" <<<"$page" || fail "a man page lacks the key $key"
  done
done
# The plot sizes the pages give are the ones --help gives, which the program enforces.
sizes=$(grep -oE 'от [0-9]+x[0-9]+ до [0-9]+x[0-9]+' <<<"$help") ||
  fail "--help gives no range of --size"
read -r _ smallest _ largest <<<"$sizes"
for page in "$man_en" "$man_ru"; do
  grep -q "$smallest" <<<"$page" && grep -q "$largest" <<<"$page" ||
    fail "a man page does not give --size from $smallest to $largest"
done
for page in "$man_en" "$man_ru"; do
  grep -q '/usr/share/modal-synthesis/modal-synthesis.txt' <<<"$page" ||
    fail "a man page does not name the installed example"
  for section in SIGINT SIGTERM SIGHUP XDG_CONFIG_HOME WAYLAND_DISPLAY; do
    grep -q "$section" <<<"$page" || fail "a man page does not mention $section"
  done
done

# The completion offers options, and files after --params, --csv and --plot (.svg, .png).
complete_words() {
  (cd "$scratch/completion" &&
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));
             _modal_synthesis; printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd" "' \
      - "$completion" modal-synthesis "$@")
}
mkdir -p "$scratch/completion/folder"
touch "$scratch/completion/"{chart.svg,chart.png,params.txt,UPPER.PNG}
[ "$(complete_words --ex)" = "--exact-delay" ] || fail "completion of --ex: $(complete_words --ex)"
[ "$(complete_words --params "")" = "UPPER.PNG chart.png chart.svg folder params.txt" ] ||
  fail "completion after --params: $(complete_words --params "")"
[ "$(complete_words --plot "")" = "UPPER.PNG chart.png chart.svg folder" ] ||
  fail "completion after --plot: $(complete_words --plot "")"
[ "$(complete_words --csv = pa)" = "params.txt" ] ||
  fail "completion after --csv=: $(complete_words --csv = pa)"
[ -z "$(complete_words --jobs "")" ] || fail "completion after --jobs offers something"
# After the "=" inside --set's value (bash splits the word there) comes a value, not an option.
[ -z "$(complete_words --set Data.x1 = "")" ] ||
  fail "completion after --set Data.x1= offers: $(complete_words --set Data.x1 = "")"

# The checks Debian's own tools make, where they are installed.
if command -v man >/dev/null; then
  # In a narrow and a wide terminal, in English and (where the machine has it) a Russian
  # locale: no warning, and no word split by a hyphen (the pages are full of paths, option
  # values and column names, which must stay whole).
  locales=(C.UTF-8)
  locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && locales+=(ru_RU.UTF-8)
  for page in "$root"/usr/share/man/{,ru/}man1/modal-synthesis.1.gz; do
    for locale in "${locales[@]}"; do
      for width in 50 80 120; do
        rendered="$scratch/man.txt"
        warnings=$(LC_ALL=$locale MANWIDTH=$width man --warnings -E UTF-8 -l "$page" \
                     2>&1 >"$rendered")
        [ -z "$warnings" ] || fail "man warns on $page ($locale, $width columns):"$'\n'"$warnings"
        grep -n '‐$' "$rendered" &&
          fail "man splits words with hyphens in $page ($locale, $width columns; above)"
      done
    done
  done
else
  not_checked man "the man pages' rendering"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  not_checked desktop-file-validate "the desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
  not_checked appstreamcli "the metainfo"
fi
if command -v lintian >/dev/null; then
  # No error, no warning; informational tags are allowed. Lintian's note that it runs as
  # root is not about the package.
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian"; }
  grep -E '^[EW]: ' "$scratch/lintian.log" && fail "lintian (above)"
else
  not_checked lintian "the package against Debian's policy"
fi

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
draw_and_trace /usr/bin/modal-synthesis "$scratch/installed-draw"
env -i LC_ALL=C.UTF-8 /usr/bin/modal-synthesis --help |
  grep -q 'Пример файла параметров со всеми ключами: /usr/share/modal-synthesis/modal-synthesis.txt' ||
  fail "the installed --help does not name /usr/share/modal-synthesis/modal-synthesis.txt"
dpkg -r modal-synthesis >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r failed"; }
[ ! -e /usr/bin/modal-synthesis ] || fail "/usr/bin/modal-synthesis left after dpkg -r"
trap - EXIT
echo "package checked, installed and removed"
rm -rf "$scratch"
