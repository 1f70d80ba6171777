#!/usr/bin/env bash
# Installs what is missing, builds the program (no tests or benchmarks), and
# starts it from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh orvalen
exec ./build/orvalen
