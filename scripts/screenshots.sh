#!/usr/bin/env bash
# Draws the pictures in docs/ from the release build: a fresh game, the truck loaded with tires at
# their station while the line waits for them, and the first finished car parked as the player
# walks up to it, the managers and materials panels just after a purchase at each, and the
# floor with every worker and salesman hired, a minute and a quarter in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/release/src/app/gearyard"
[ -x "$game" ] || { echo "screenshots: build the game first (./scripts/play.sh --seconds 0)" >&2; exit 1; }
"$game" screenshot "$root/docs/fresh.png" --frames 60
"$game" screenshot "$root/docs/loaded.png" --frames 1 --scenario "$root/docs/scripts/loaded.json" > /dev/null
"$game" screenshot "$root/docs/parked.png" --frames 1 --scenario "$root/docs/scripts/parked.json" > /dev/null
"$game" screenshot "$root/docs/managers.png" --frames 1 --scenario "$root/docs/scripts/managers.json" > /dev/null
"$game" screenshot "$root/docs/materials.png" --frames 1 --scenario "$root/docs/scripts/materials.json" > /dev/null
"$game" screenshot "$root/docs/staff.png" --frames 1 --scenario "$root/docs/scripts/staff.json" > /dev/null
echo "screenshots: wrote docs/fresh.png, docs/loaded.png, docs/parked.png, docs/managers.png, docs/materials.png, docs/staff.png"
