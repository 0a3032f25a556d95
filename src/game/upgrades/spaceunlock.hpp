#pragma once
// A space unlock: a small paid zone that adds one parking space, repair space or repair tool. The
// character stands in it and money flows in, 10 a frame, until its price is paid; then the count
// of its kind goes up by one and the zone opens (shows its `actives`, hides its `deactives`,
// hides itself). The sum paid is kept only while the game runs: leaving and coming back goes on
// from it, a restart forgets it.
//
// A zone is open once its kind's count reaches its `open`. The unlocks of a kind are a chain:
// only the next one, whose `open` is one above the count, is offered; the later ones stay hidden
// until the one before them opens. So the count always names the zones bought, and a kind's
// `open` numbers run on from its default count without gaps.

#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;

class spaceunlock : public Component {
  GY_COMPONENT(spaceunlock, Component)

 public:
  LevelLoader levelLoader;
  int nimtoextend = 0;  // the price
  std::vector<NodeRef> actives;
  std::vector<NodeRef> deactives;
  Ref<Text> gotmoney;        // "paid/price", from the first payment of a run
  int moneynum = 0;          // paid in this run of the game
  NodeRef player;            // the character paying, remembered as it enters
  int open = 0;              // the count of its kind at which the zone is open
  bool tool = false;         // unlocks a repair tool
  bool repairspace = false;  // unlocks a repair space; before `tool`; neither: a parking space

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  Routine moneycheck();
  void activeon();

 private:
  // Open, offered or hidden, by the count of its kind.
  void arrange();
  // `count`: the kind's count after this one opened.
  void offerNext(int count);
  void showPaid();
};

}  // namespace gy
