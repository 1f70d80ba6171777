#!/usr/bin/env bash
# Configures and builds Orvalen into build/ (the build folder is the program
# folder). With target names, builds only those (and what they need), e.g.
# "bash scripts/build.sh orvalen" for the program alone; without, everything.
# ORVALEN_WERROR=ON makes every compiler warning an error: the CI sets it, a
# user's build leaves it off, so that a newer compiler still builds.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${ORVALEN_WERROR:-OFF}"
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
