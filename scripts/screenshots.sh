#!/usr/bin/env bash
# Draws the pictures in docs/ from the release build: a fresh game, the truck loaded with tires at
# their station while the line waits for them, and the first finished car parked as the player
# walks up to it, the managers and materials panels just after a purchase at each, and the
# floor with every worker and salesman hired, a minute and a quarter in; and at a phone's 824 x
# 1830 pixels the first minutes: the first frame, the stack loading with its hint, "+N" rising
# from a collected pile and the paint job's hint and ring; and a wide window's view.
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
phone=(--size 824x1830 --frames 1)
"$game" screenshot "$root/docs/first-frame.png" --size 824x1830 --frames 60 > /dev/null
for shot in loading collection painting; do
  "$game" screenshot "$root/docs/$shot-phone.png" "${phone[@]}" --scenario "$root/docs/scripts/$shot.json" > /dev/null
done
"$game" screenshot "$root/docs/wide-window.png" --size 1280x720 --frames 60 > /dev/null
echo "screenshots: wrote docs/first-frame.png, docs/loading-phone.png, docs/collection-phone.png, docs/painting-phone.png, docs/wide-window.png"
echo "screenshots: wrote docs/fresh.png, docs/loaded.png, docs/parked.png, docs/managers.png, docs/materials.png, docs/staff.png"
