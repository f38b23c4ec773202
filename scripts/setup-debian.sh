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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The ratio table's ajv peer, pinned by bench/package-lock.json, where a
# Node.js with its npm client is installed; without it the row is skipped.
if command -v node >/dev/null && command -v npm >/dev/null; then
  # Only the benchmarks use it: a registry out of reach must not stop the setup.
  (cd "$(dirname "$0")/../bench" && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "setup: ajv could not be installed; the ratio table marks its row as skipped" >&2
fi
