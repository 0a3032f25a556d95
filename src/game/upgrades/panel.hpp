#pragma once
// What the upgrade panels share: writing a label, and showing a new balance on the money
// counter of the player whose character carries the panel.

#include <string>

#include "game/player/player.hpp"
#include "platform/core/node.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

inline void setLabel(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

// The counter shows `money` at once, without rolling towards it.
inline void showBalance(const Node& panel, int money) {
  player* hub = panel.getComponentInParent<player>();
  if (!hub) return;
  hub->moneynum = money;
  setLabel(hub->moneycounter, std::to_string(money));
}

}  // namespace gy
