#pragma once
// What the player hears and feels of the game: one cue per moment, each a sound of the scene's
// sound file (sounds.json beside it) under the cue's name, and for a few of them a short
// vibration of the same name. A cue the file does not name is silent; a scene with no audio
// facility plays nothing.

#include <array>
#include <cstdint>
#include <string_view>

namespace gy {

class Component;
class Node;
class Scene;

enum class Cue : std::uint8_t {
  pickup,     // a part picked up and stacked
  drop,       // a part dropped on a roller
  engine,     // a truck's engine while it is driven (a loop)
  conveyor,   // the main line's belt, heard near it (a loop)
  coin,       // a bill collected; the pitch rises through a collection
  collect,    // a pile collected (a vibration only)
  purchase,   // something bought on a panel
  expansion,  // a paid zone opens
  shortage,   // the shortage banner shows
  repair,     // a wrecked car mended
  spray,      // the spray can's hiss while it sprays (a loop)
  paintdone,  // a paint job finished
  customer,   // a customer buys a car
  tap,        // a button tapped
  music,      // the tune, looped while music is on
};

inline constexpr std::array<std::string_view, 15> kCueNames = {
    "pickup",   "drop",   "engine", "conveyor",  "coin",     "collect", "purchase", "expansion",
    "shortage", "repair", "spray",  "paintdone", "customer", "tap",     "music"};

constexpr std::string_view cueName(Cue cue) {
  return kCueNames[static_cast<std::size_t>(cue)];
}

// Plays the cue once where `from`'s node is (at the listener for the cues of the hud: coin,
// purchase, shortage, paintdone, tap), at `pitch`.
void cue(const Component& from, Cue c, float pitch = 1.0f);
void cue(const Scene& scene, Cue c, float pitch = 1.0f);
// Keeps the cue's loop going at `from`'s node through this frame (see Audio::hold).
void holdCue(const Component& from, Cue c, float pitch = 1.0f);
// The same at another node (`from` still owns the loop): an engine at the driven truck.
void holdCue(const Component& from, const Node& at, Cue c, float pitch = 1.0f);
// Vibrates the phone for the cue's vibration, when the sound file gives one.
void vibrate(const Component& from, Cue c);

}  // namespace gy
