#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests into build-asan/
# with AddressSanitizer, UndefinedBehaviorSanitizer and the checks of the
# standard library's and Qt's containers, and runs every test there (windows
# offscreen): a read past the end of a list, a use after free or undefined
# behaviour stops the test that met it. The benchmarks are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
# -O1 -g1: a quicker build, and stacks that still name every function and line.
cmake -S . -B build-asan -G Ninja -DORVALEN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${ORVALEN_WERROR:-OFF}"
cmake --build build-asan --parallel "$(nproc)"
cd build-asan
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
# Leaks are not looked for: LeakSanitizer stops the process's threads with
# ptrace, which some sandboxes refuse, and every test would fail there.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
