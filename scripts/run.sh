#!/usr/bin/env bash
# Builds the project and runs its main job. Until the command-line host
# lands, the main job is the reference host's own test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)"
if [ -x build/default/bin/pdfsettings ]; then
  exec build/default/bin/pdfsettings "$@"
fi
exec build/default/bin/broker_tests
