#!/usr/bin/env bash
# Installs what building, testing, fuzzing and benchmarking need on Debian.
# Runs as root (CI does); started by another user it asks sudo for the
# install step alone. Does nothing when everything is already there.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev nlohmann-json3-dev libsimdjson-dev libcli11-dev pkg-config dpkg-dev
          file git ca-certificates
          # The Debian packages' checks.
          lintian
          # pdfsettings edit's server, and the browser its tests drive.
          libcpp-httplib-dev chromium chromium-driver
          # The command-line host's run over the samples under memcheck.
          valgrind
          # The tool's manual page checked with groff, its bash completion run.
          groff-base bash
          # Its zsh completion run by an interactive zsh (zpty).
          zsh
          # A real PostScript interpreter reads what the writer writes.
          ghostscript
          # The Windows build: cross compiler, GoogleTest's sources to build
          # for the target, and Wine (64-bit only) to run the tests.
          g++-mingw-w64-x86-64-posix googletest wine wine64
          # The ratio table's JSON Schema peer (its Ghostscript row uses the
          # interpreter above).
          python3-jsonschema)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The Windows build's HTTP server for `pdfsettings edit`. Debian's binary
# package holds only the declarations (the code is in a library for this
# machine); the single header with the code is in the source package of the
# same version. apt-get source checks the .dsc against the archive's signed
# Sources index, and dpkg-source checks the tarballs against the .dsc and
# applies Debian's patches (its security fixes among them); its warning that
# the uploader's own signature cannot be checked (no Debian keyring here)
# leaves the archive's check standing. Only httplib.h
# is kept, in the folder the Windows build looks in (PDFSETTINGS_HTTPLIB_DIR).
httplib_cache=/var/cache/pdfsettings/cpp-httplib
httplib_version=$(dpkg-query -W -f='${Version}' libcpp-httplib-dev)
httplib_upstream=${httplib_version%%[+-]*}
header_version() { sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"$/\1/p' "$1" 2>/dev/null; }
if [ "$(header_version "$httplib_cache/include/httplib.h")" != "$httplib_upstream" ]; then
  sources=/etc/apt/sources.list.d/pdfsettings-bookworm-source.sources
  entry="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  if [ "$(cat "$sources" 2>/dev/null)" != "$entry" ]; then
    printf '%s\n' "$entry" | "${as_root[@]}" tee "$sources" >/dev/null
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  fi
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  (cd "$unpacked" && apt-get source -q --download-only "cpp-httplib=$httplib_version" &&
    dpkg-source -x ./*.dsc source >/dev/null)
  header="$unpacked/source/httplib.h"
  found=$(header_version "$header")
  if [ "$found" != "$httplib_upstream" ]; then
    echo "setup: the source package's httplib.h is version '$found', the binary package $httplib_upstream" >&2
    rm -rf "$unpacked"
    exit 1
  fi
  "${as_root[@]}" install -d -m 0755 "$httplib_cache/include"
  "${as_root[@]}" install -m 0644 "$header" "$httplib_cache/include/httplib.h.new"
  "${as_root[@]}" mv -f "$httplib_cache/include/httplib.h.new" "$httplib_cache/include/httplib.h"
  rm -rf "$unpacked"
fi
# The ratio table's ajv peer, pinned by bench/package-lock.json, where a
# Node.js with its npm client is installed; without it the row is skipped.
if command -v node >/dev/null && command -v npm >/dev/null; then
  # Only the benchmarks use it: a registry out of reach must not stop the setup.
  (cd "$(dirname "$0")/../bench" && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "setup: ajv could not be installed; the ratio table marks its row as skipped" >&2
fi
