#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, its tests and
# benchmarks), and runs every test (windows offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
cd build
# Qt keeps its runtime files in XDG_RUNTIME_DIR, or else in TMPDIR: give the
# run a private folder of its own, gone afterwards.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
