#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds the game and starts it. Arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
mkdir -p "$build"
if ! "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DGEARYARD_TESTS=OFF \
    > "$build/setup.log" 2>&1; then
  cat "$build/setup.log"
  echo "play: the build failed (the log above is also in $build/setup.log)" >&2
  exit 1
fi
exec "$build/src/app/gearyard" "$@"
