#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and
# warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
build=build/test
# The desktop program's sources build eight to a unit, the programs link with gold, and each test
# program runs in a few processes rather than one per test: the whole run stays short on two cores.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFW_SANITIZE=ON -DFW_WERROR=ON \
  -DFW_UNITY_BUILD=ON -DFW_TEST_SHARDS=4 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold
cmake --build "$build" --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
