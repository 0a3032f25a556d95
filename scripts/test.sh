#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds the sanitizer test build and the optimised build the
# game plays on (g++ warns differently when it optimises), and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DGEARYARD_SANITIZE=ON
"$root/scripts/setup.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DGEARYARD_TESTS=OFF
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
