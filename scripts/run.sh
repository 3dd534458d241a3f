#!/usr/bin/env bash
# Installs what is missing, builds the program alone (its files are laid beside it when the build
# is configured), and starts it. The tests and benchmarks are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh orvante
exec "${ORVANTE_BUILD_DIR:-build}/orvante" "$@"
