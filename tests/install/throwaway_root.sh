#!/usr/bin/env bash
# Runs inside a private mount namespace (package_check.sh throwaway_root):
#   throwaway_root.sh WORK PACKAGES VERSION ARCH SOURCE SAMPLE-COUNT
# /etc, /usr and /var become overlays whose changes land on a tmpfs in WORK,
# so dpkg installs into what looks like this machine and changes nothing of it.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"
work=$1 packages=$2 version=$3 arch=$4 source=$5 sampleCount=$6
settings="/etc/xdg/Orlix/Orlix PDF/Settings"
sample="$settings/Standard.joboptions"
edit="% an administrator's edit"

deb() {
  echo "$packages/${1}_${2:-$version}_${arch}.deb"
}
dpkg_quietly() {
  run env DEBIAN_FRONTEND=noninteractive dpkg "$@" </dev/null
}

mount -t tmpfs pdfsettings-root "$work"
for folder in etc usr var; do
  mkdir -p "$work/$folder/upper" "$work/$folder/work"
  mount -t overlay overlay \
    -o "lowerdir=/$folder,upperdir=$work/$folder/upper,workdir=$work/$folder/work" "/$folder"
done
for folder in etc usr var; do
  [ "$(findmnt -n -o FSTYPE "/$folder")" = overlay ] || fail "/$folder is not the throwaway overlay"
done
[ ! -e "/etc/xdg/Orlix" ] || skip "/etc/xdg/Orlix exists already: pdfsettings is installed here"

dpkg_quietly -i "$(deb pdfsettings-module)" "$(deb pdfsettings-dev)" "$(deb pdfsettings-tool)" \
  "$(deb pdfsettings-dbg)"

# The README's host, built from the installed packages alone, and the tool.
host="$work/host"
mkdir -p "$host"
readme_files "$host" "$source"
(cd "$host" && run sh build-with-pkg-config.sh)
run env -u LD_LIBRARY_PATH -u PDFSETTINGS_LIBRARY "$host/settings_host" "$sample"
expect "$sample: 0 findings"
run cmake -S "$host" -B "$host/build" -G Ninja
run cmake --build "$host/build"
run env -u LD_LIBRARY_PATH -u PDFSETTINGS_LIBRARY "$host/build/settings_host" "$sample"
expect "$sample: 0 findings"
mkdir -p "$work/home"
run env -u PDFSETTINGS_LIBRARY -u XDG_CONFIG_DIRS -u XDG_CONFIG_HOME HOME="$work/home" \
  pdfsettings list --json
listed=$(grep -c '"SettingsName"' <<<"$out" || true)
[ "$listed" -eq "$sampleCount" ] || fail "the installed tool lists $listed of $sampleCount: $out"
expect "\"FullFilePath\": \"$settings/Prepress Proof.joboptions\""
dpkg_quietly -r pdfsettings-dbg pdfsettings-dev pdfsettings-tool

# An administrator's edit survives reinstalling, upgrading and removing.
printf '%s\n' "$edit" >>"$sample"
kept() {
  [ -f "$sample" ] && [ "$(tail -n 1 "$sample")" = "$edit" ] || fail "the edit is lost $1"
}
dpkg_quietly -i "$(deb pdfsettings-module)"
kept "on reinstalling"
# The next version: the same package with a higher version number.
run dpkg-deb -R "$(deb pdfsettings-module)" "$work/next"
sed -i "s/^Version: .*/Version: ${version}+1/" "$work/next/DEBIAN/control"
run dpkg-deb -b "$work/next" "$work/next.deb"
dpkg_quietly -i "$work/next.deb"
kept "on upgrading"
dpkg_quietly -r pdfsettings-module
kept "on removal"
[ ! -e "/usr/lib/$(gcc -print-multiarch)/pdfsettings/libpdfsettings.so" ] ||
  fail "removal left the component"
dpkg_quietly -P pdfsettings-module
[ ! -e "$settings" ] || fail "purging left $(ls "$settings")"
echo "installed, run, edited, reinstalled, upgraded, removed and purged in a throwaway root"
