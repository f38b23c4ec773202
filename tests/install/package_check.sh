#!/usr/bin/env bash
# One check of the Debian packages, run by ctest:
#   package_check.sh NAME BUILD PREFIX SOURCE
# build:          cpack makes the packages in BUILD/packages
# contents:       the split, stripped binaries, debug symbols, conffiles
# lintian:        lintian finds no error and no warning
# throwaway_root: installed in a mount namespace over /etc, /usr and /var: the
#                 README's host and the tool run against them, and an
#                 administrator's edit of a sample survives reinstalling,
#                 upgrading and removing, and goes on purge
# Exit 0 passed, 77 skipped (the reason on standard output), else failed.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"
check=$1 build=$2 source=$4
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture 2>/dev/null || true)
packages="$build/packages"
names=(pdfsettings-module pdfsettings-dev pdfsettings-tool pdfsettings-dbg)
settings="/etc/xdg/Orlix/Orlix PDF/Settings"
samples=("$source"/samples/*.joboptions)

deb() {
  echo "$packages/${1}_${version}_${arch}.deb"
}
# The paths a package installs, one a line, without the leading "."
contents() {
  dpkg-deb --fsys-tarfile "$(deb "$1")" | tar -t | sed 's|^\./|/|' | grep -v '/$' | LC_ALL=C sort
}

command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed (not a Debian system)"
case "$check" in
build)
  command -v cpack >/dev/null || skip "cpack is not installed"
  rm -rf "$packages"
  # A private umask must not make the packages' folders private.
  (umask 077 && run cpack -B "$packages" --config "$build/CPackConfig.cmake")
  made=$(cd "$packages" && ls -- *.deb | LC_ALL=C sort | tr '\n' ' ')
  for name in "${names[@]}"; do
    [ -f "$(deb "$name")" ] || fail "no package $name, made: $made"
  done
  [ "$(cd "$packages" && ls -- *.deb | wc -l)" -eq ${#names[@]} ] || fail "packages made: $made"
  for name in "${names[@]}"; do
    dpkg-deb -c "$(deb "$name")"
  done
  ;;
contents)
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  module=/usr/lib/$multiarch/pdfsettings/libpdfsettings.so
  run contents pdfsettings-module
  expect "$module"
  for sample in "${samples[@]}"; do
    expect "$settings/$(basename "$sample")"
  done
  [[ "$out" != *"/usr/include/"* && "$out" != *"/usr/bin/"* ]] || fail "module holds more: $out"
  run dpkg-deb --info "$(deb pdfsettings-module)" conffiles
  conffiles=$out
  for sample in "${samples[@]}"; do
    grep -qxF "$settings/$(basename "$sample")" <<<"$conffiles" || fail "not a conffile: $sample"
  done
  run contents pdfsettings-dev
  for file in /usr/include/kov/kov.h /usr/include/kovhost/kovhost.h "/usr/lib/$multiarch/libkovhost.a" \
              "/usr/lib/$multiarch/pkgconfig/kovhost.pc" \
              "/usr/lib/$multiarch/cmake/pdfsettings/pdfsettingsConfig.cmake"; do
    expect "$file"
  done
  [[ "$out" != *libpdfsettings.so* ]] || fail "the dev package holds the component: $out"
  # Whatever the build installs as the tool part is in the tool package.
  part=$(mktemp -d)
  trap 'rm -rf "$part"' EXIT
  run env DESTDIR="$part" cmake --install "$build" --prefix /usr --component tool
  run contents pdfsettings-tool
  while IFS= read -r file; do
    grep -qxF "/$file" <<<"$out" || fail "installed as the tool part but not in its package: /$file"
  done < <(cd "$part" && find . -type f | sed 's|^\./||')
  # Stripped binaries, their symbols in pdfsettings-dbg by build id; folders open to all.
  run contents pdfsettings-dbg
  debug=$out
  for name in pdfsettings-module pdfsettings-tool; do
    rm -rf "${part:?}/$name"
    dpkg-deb -x "$(deb "$name")" "$part/$name"
    private=$(find "$part/$name" -mindepth 1 -type d ! -perm -0755)
    [ -z "$private" ] || fail "$name has folders not open to all: $private"
  done
  for binary in "$part/pdfsettings-module$module" "$part/pdfsettings-tool/usr/bin/pdfsettings"; do
    info=$(file -b "$binary")
    [[ "$info" == *", stripped"* ]] || fail "not stripped: $binary: $info"
    id=$(readelf -n "$binary" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
    grep -qxF "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$debug" ||
      fail "no debug symbols for $binary (build id $id) in: $debug"
  done
  for name in "${names[@]}"; do
    run dpkg-deb --field "$(deb "$name")" Maintainer Description
    [[ "$out" != *localhost* && "$out" != *"<>"* ]] || fail "$name: placeholder maintainer: $out"
    run contents "$name"
    expect "/usr/share/doc/$name/copyright"
    expect "/usr/share/doc/$name/changelog.gz"
  done
  ;;
lintian)
  command -v lintian >/dev/null || skip "lintian is not installed (scripts/setup-debian.sh installs it)"
  status=0
  out=$(lintian --fail-on error,warning --tag-display-limit 0 "$packages"/*.deb 2>&1) || status=$?
  printf '%s\n' "$out"
  [ "$status" -eq 0 ] || fail "lintian found errors or warnings (exit $status)"
  # Every override must still silence something: one that matches nothing
  # any more goes, so that none outlives its reason.
  raw=$(lintian --no-override --tag-display-limit 0 "$packages"/*.deb 2>&1 || true)
  for overrides in "$source"/cmake/debian/*.lintian-overrides; do
    while IFS= read -r line; do
      [[ -z "$line" || "$line" == \#* ]] && continue
      package=${line%%:*} rest=${line#*: }
      grep -q "^[EWIPX]: $package: ${rest%% *} " <<<"$raw" ||
        fail "$(basename "$overrides"): '$line' silences nothing any more"
    done <"$overrides"
  done
  ;;
throwaway_root)
  [ "$(id -u)" -eq 0 ] || skip "needs root for a mount namespace with overlays"
  command -v unshare >/dev/null || skip "unshare is not installed"
  command -v dpkg >/dev/null || skip "dpkg is not installed"
  unshare --mount --propagation private true 2>/dev/null || skip "no mount namespace can be made here"
  work=$(mktemp -d "${TMPDIR:-/tmp}/pdfsettings-root.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # Everything dpkg writes goes into overlays on a tmpfs that ends with the
  # namespace; this machine's own /etc, /usr and /var are never written.
  unshare --mount --propagation private \
    bash "$(dirname "$0")/throwaway_root.sh" "$work" "$packages" "$version" "$arch" "$source" \
    "${#samples[@]}"
  ;;
*)
  fail "unknown check '$check'"
  ;;
esac
