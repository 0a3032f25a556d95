#pragma once
// The late game: a store on which every purchase of the game has been made (all hires, zones,
// unlocks, tools, levels, speeds and capacities), 5000 in the counter, the tutorial done. The
// long-run test and the late-game benchmark play on it.

namespace gy {

namespace prefs {
class Store;
}

// Writes the keys of a store with everything bought (the hired tow is not a saved key).
void buyEverything(prefs::Store& store);

}  // namespace gy
