#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds the sanitizer test build and the optimised build the
# game plays on (g++ warns differently when it optimises), and runs every test (the long-run test
# in the optimised build), then a short run
# of every fuzz target (built with clang in build/fuzz; GEARYARD_FUZZ_SECONDS each, default 5),
# and last the web build, played in headless Chromium (scripts/web.sh test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DGEARYARD_SANITIZE=ON
"$root/scripts/setup.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DGEARYARD_TESTS=OFF \
  -DGEARYARD_LONG_RUN=ON
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Hours of autopilot play, which only the optimised build plays in about a minute.
ctest --test-dir "$root/build/release" --output-on-failure -j "$(nproc)"
fuzz="$root/build/fuzz"
cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DGEARYARD_FUZZ=ON -DGEARYARD_TESTS=OFF -DGEARYARD_BENCH=OFF -DGEARYARD_HEADLESS=ON \
  -DGEARYARD_FUZZ_SECONDS="${GEARYARD_FUZZ_SECONDS:-5}"
cmake --build "$fuzz" --target fuzz_targets -j "$(nproc)"
ctest --test-dir "$fuzz" --output-on-failure -j "$(nproc)"
"$root/scripts/web.sh" test
