#!/usr/bin/env bash
# One check of an installed tree, run by ctest:
#   check.sh NAME BUILD PREFIX SOURCE
# BUILD is the build folder, PREFIX the install prefix of the tree checks,
# SOURCE the repository. Exit 0 passed, 77 skipped (the reason on standard
# output), anything else failed.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"
check=$1 build=$2 prefix=$3 source=$4
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
settings="etc/xdg/Orlix/Orlix PDF/Settings"
samples=("$source"/samples/*.joboptions)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pdfsettings-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The files below a folder, one relative path a line, sorted.
files_below() {
  (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}

# Runs the README's host on files with awkward names; the host must find the
# component without any help from the environment.
run_readme_host() {
  local host=$1 shared=$2
  run env -u LD_LIBRARY_PATH -u PDFSETTINGS_LIBRARY "$host" "$shared/Standard.joboptions"
  expect "Standard.joboptions: 0 findings"
  local odd="$scratch/Réglages été €/Prepress Proof.joboptions"
  mkdir -p "$(dirname "$odd")"
  cp "$shared/Prepress Proof.joboptions" "$odd"
  run env -u LD_LIBRARY_PATH -u PDFSETTINGS_LIBRARY "$host" "$odd"
  expect "$odd: 0 findings"
  local status=0
  out=$(env -u PDFSETTINGS_LIBRARY "$host" "$scratch/missing.joboptions" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "a missing file: exit $status, expected 2"
  expect "cannot read $scratch/missing.joboptions"
  status=0
  out=$(PDFSETTINGS_LIBRARY="$scratch/none.so" "$host" "$shared/Standard.joboptions" 2>&1) ||
    status=$?
  [ "$status" -eq 2 ] || fail "a missing component: exit $status, expected 2"
  expect "cannot load the component"
}

# Builds the README's host with the README's CMakeLists.txt in FOLDER.
build_readme_host_with_cmake() {
  local folder=$1
  shift
  run cmake -S "$folder" -B "$folder/build" -G Ninja "$@"
  run cmake --build "$folder/build"
}

# Builds it with the README's pkg-config command line in FOLDER.
build_readme_host_with_pkg_config() {
  (cd "$1" && run sh build-with-pkg-config.sh)
}

case "$check" in
install)
  rm -rf "$prefix"
  run cmake --install "$build" --prefix "$prefix"
  for file in bin/pdfsettings "$libdir/pdfsettings/libpdfsettings.so" "$libdir/libkovhost.a" \
              include/kov/kov.h include/kov/pdfsettings.h include/kovhost/kovhost.h \
              "$libdir/cmake/pdfsettings/pdfsettingsConfig.cmake" \
              "$libdir/pkgconfig/kovhost.pc" "$libdir/pkgconfig/pdfsettings.pc"; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
  done
  # No program links the component: it stays off the linker's and loader's path.
  [ ! -e "$prefix/$libdir/libpdfsettings.so" ] || fail "the component is in $libdir itself"
  installed=("$prefix/$settings"/*.joboptions)
  [ ${#installed[@]} -eq ${#samples[@]} ] ||
    fail "${#installed[@]} of ${#samples[@]} samples in $prefix/$settings"
  # Every installed file belongs to one of the parts the packages are made of.
  files_below "$prefix" >"$scratch/all"
  for part in module dev tool; do
    run cmake --install "$build" --prefix "$scratch/$part" --component "$part"
    files_below "$scratch/$part" >>"$scratch/parts"
  done
  LC_ALL=C sort -o "$scratch/parts" "$scratch/parts"
  unassigned=$(LC_ALL=C comm -23 "$scratch/all" "$scratch/parts")
  [ -z "$unassigned" ] || fail "installed outside the parts module, dev and tool: $unassigned"
  # The system prefix keeps the samples in /etc, also when the build was
  # configured for another prefix.
  run env DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr
  system=("$scratch/root/$settings"/*.joboptions)
  [ ${#system[@]} -eq ${#samples[@]} ] || fail "--prefix /usr: no samples in /$settings"
  [ ! -e "$scratch/root/usr/etc" ] || fail "--prefix /usr installed into /usr/etc"
  out=$(cat "$scratch/root/usr/$libdir/pkgconfig/pdfsettings.pc")
  expect "prefix=/usr"
  expect "settingsdir=/$settings"
  ;;
tool)
  run "$prefix/bin/pdfsettings" check "$prefix/$settings"/*.joboptions
  home="$scratch/home"
  mkdir -p "$home" "$scratch/xdg/Orlix/registry"
  cp -r "$prefix/etc/xdg/Orlix/Orlix PDF" "$scratch/xdg/Orlix/"
  readme_files "$scratch" "$source"
  cp "$scratch/company.reg" "$scratch/xdg/Orlix/registry/"
  # The installed tool, with nothing in the environment to find the component by.
  tool() {
    env -u PDFSETTINGS_LIBRARY -u LD_LIBRARY_PATH "HOME=$home" "XDG_CONFIG_HOME=$home/config" \
      "XDG_CONFIG_DIRS=$1" "$prefix/bin/pdfsettings" "${@:2}"
  }
  run tool "$prefix/etc/xdg" list --json
  listed=$(grep -c '"SettingsName"' <<<"$out" || true)
  [ "$listed" -eq ${#samples[@]} ] || fail "the tool lists $listed of ${#samples[@]} samples: $out"
  expect "\"FullFilePath\": \"$prefix/$settings/Prepress Proof.joboptions\""
  # The README's registration file, in the shared registry folder.
  run tool "$scratch/xdg" list --overrides CompanyNames
  expect "Company Standard"
  expect "Slides for the web"
  ;;
find_package)
  readme_files "$scratch" "$source"
  build_readme_host_with_cmake "$scratch" "-DCMAKE_PREFIX_PATH=$prefix"
  run_readme_host "$scratch/build/settings_host" "$prefix/$settings"
  # A prefix with a blank in it, as a user's folder may have.
  blank="$scratch/a prefix"
  run cmake --install "$build" --prefix "$blank" --component module
  run cmake --install "$build" --prefix "$blank" --component dev
  mkdir -p "$scratch/blank"
  cp "$scratch/settings_host.cpp" "$scratch/CMakeLists.txt" "$scratch/blank/"
  build_readme_host_with_cmake "$scratch/blank" "-DCMAKE_PREFIX_PATH=$blank"
  run env -u PDFSETTINGS_LIBRARY "$scratch/blank/build/settings_host" "$blank/$settings/Standard.joboptions"
  expect "Standard.joboptions: 0 findings"
  if command -v pkg-config >/dev/null; then
    # Flags escape the blank as pkg-config's readers expect; paths come whole.
    run env PKG_CONFIG_PATH="$blank/$libdir/pkgconfig" pkg-config --cflags kovhost
    expect "-I${blank// /\\ }/include/kovhost -I${blank// /\\ }/include"
    run env PKG_CONFIG_PATH="$blank/$libdir/pkgconfig" pkg-config --variable=module kovhost
    [ "$out" = "$blank/$libdir/pdfsettings/libpdfsettings.so" ] || fail "module=$out"
  fi
  # A component the package does not have is named, with those it has.
  mkdir -p "$scratch/unknown"
  printf 'cmake_minimum_required(VERSION 3.22)\nproject(p LANGUAGES CXX)\nfind_package(pdfsettings REQUIRED COMPONENTS kovhost broker)\n' \
    >"$scratch/unknown/CMakeLists.txt"
  if out=$(cmake -S "$scratch/unknown" -B "$scratch/unknown/build" "-DCMAKE_PREFIX_PATH=$prefix" 2>&1); then
    fail "find_package accepted the component 'broker'"
  fi
  out=$(tr -s ' \n' '  ' <<<"$out")  # CMake wraps the message
  expect "pdfsettings has no component broker; its components are headers, module, kovhost"
  ;;
pkgconfig)
  command -v pkg-config >/dev/null || skip "pkg-config is not installed"
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  run pkg-config --cflags --libs kovhost
  flags=$out
  for flag in "-I$prefix/include/kovhost" "-I$prefix/include" "-L$prefix/$libdir" -lkovhost -ldl; do
    [[ " $flags " == *" $flag "* ]] || fail "'pkg-config --cflags --libs kovhost' lacks $flag: $flags"
  done
  [[ "$flags" != *-lpdfsettings* ]] || fail "pkg-config links the component: $flags"
  [[ "$flags" != *..* && "$flags" != *//* ]] || fail "paths not normalised: $flags"
  run pkg-config --variable=module kovhost
  [ "$out" = "$prefix/$libdir/pdfsettings/libpdfsettings.so" ] || fail "module=$out"
  run pkg-config --variable=module pdfsettings
  [ "$out" = "$prefix/$libdir/pdfsettings/libpdfsettings.so" ] || fail "module=$out"
  # A C host has the exported functions' prototypes, of the pointer types it casts to.
  cat >"$scratch/prototypes.c" <<'C'
#include "kov/kov.h"
PDFSettingsGetVersionFn version = &PDFSettingsGetVersion;
PDFSettingsInitializeFn initialize = &PDFSettingsInitialize;
PDFSettingsTerminateFn terminate = &PDFSettingsTerminate;
PDFSettingsGetStandardTextsFn texts = &PDFSettingsGetStandardTexts;
C
  # shellcheck disable=SC2046
  run cc -std=c99 -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags pdfsettings) \
    -c "$scratch/prototypes.c" -o "$scratch/prototypes.o"
  readme_files "$scratch" "$source"
  build_readme_host_with_pkg_config "$scratch"
  run_readme_host "$scratch/settings_host" "$prefix/$settings"
  ;;
*)
  fail "unknown check '$check'"
  ;;
esac
