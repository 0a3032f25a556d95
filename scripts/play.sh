#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds the game and starts it. Arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DGEARYARD_TESTS=OFF >/dev/null
exec "$build/src/app/gearyard" "$@"
