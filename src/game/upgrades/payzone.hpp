#pragma once
// What the paid zones (expansion zones and space unlocks) share: welcoming the player who steps
// in and the bills flying from it to the zone, one step of a pay-in a frame, settling a balance
// the last step took below 0, seeing the player off, and opening a zone.

#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

namespace payzone {
// A collider entering a paid zone: when it is the player's and the balance holds money, the zone
// remembers the character in `payer` and its bills start flying (the zone then starts its
// pay-in). False for anyone else, or with no money.
bool welcome(Collider& other, Node& zone, NodeRef& payer, LevelLoader& state,
             const prefs::Store& store);
// The hub's bills start flying from `character` to `zone`; nothing for a node without the hub.
void startBills(Node& character, Node& zone);
// The bills stop and go back, hidden, to their start on the character; nothing without the hub.
void stopBills(NodeRef character);
// The player leaving a paid zone: the zone's pay-in stops where it is, a step that took the
// balance below 0 is settled, and the bills stop. Nothing for anyone else.
void farewell(Component& zone, Collider& other, LevelLoader& state);
// One step of a pay-in while the price is not reached and the balance holds money: `paid` rises
// by `step` and the stored balance falls by it (the last step may take it below 0). False when
// there is nothing left to take.
bool takeStep(int& paid, int price, int step, LevelLoader& state, prefs::Store& store);
// A step taken the balance below 0: it is set to 0 and stored.
void settleBalance(LevelLoader& state, prefs::Store& store);
// An opened zone: its `actives` shown, its `deactives` hidden, the zone's own node hidden.
void open(const std::vector<NodeRef>& actives, const std::vector<NodeRef>& deactives, Node& zone);
}  // namespace payzone

}  // namespace gy
