#pragma once
// The manager panel: hire a worker, speed up and enlarge the part generators, hire a salesman.
// A purchase needs money at least equal to its price (equal money buys and leaves 0); it stores
// every changed key at once, refreshes the labels and the player's money counter and pops the
// pop-up node. A refused purchase changes nothing and shows nothing.
//
// How many can be hired rises with the expansions paid: 4 workers and 2 salesmen, 8 and 4 once
// the main expansion holds 50000, 12 and 6 once the heavy-line expansion does.
//
// A saved worker count outside 0 to 12, or beyond the prices `workercost` holds, hires nobody
// and leaves the price label as it was (the level label too, outside 0 to 12).

#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;
class Button;

class MangerUp : public Component {
  GY_COMPONENT(MangerUp, Component)

 public:
  LevelLoader levelLoader;
  Ref<Text> emplLevel;             // the number of the next worker, or "FULL"
  Ref<Text> empcost;               // the price of the next worker
  Ref<Text> capaLevel;             // the number of the next capacity upgrade, or "FULL"
  Ref<Text> speedLevel;            // the number of the next speed upgrade, or "FULL"
  Ref<Text> salelevel;             // the number of the next salesman, or "FULL"
  std::vector<NodeRef> employees;  // the worker nodes, in hiring order
  std::vector<NodeRef> salesman;   // the salesman nodes, in hiring order
  NodeRef text;                    // the pop-up node
  std::vector<int> workercost;     // price of the next worker by workers hired, 0 to 12
  // The four rows' buy buttons (optional): a row that cannot buy, full or at the factory's hire
  // limit, shows its button greyed and unpressable.
  Ref<Button> empbutton, speedbutton, capabutton, salebutton;
  bool up = false;    // the pop animation runs
  bool down = false;  // ... in its shrinking phase

  void onEnable() override;
  void start() override;
  void update() override;

  // Refreshes the five labels from the store.
  void itemcheck();

  // The four buttons.
  void hireemp();
  void speed();
  void capacity();
  void hiresale();

 private:
  // Refreshes the balance and takes `price` from it if it is enough.
  bool pay(int price);
  // The player's counter shows the stored balance.
  void showBalance();
  struct Tier {
    int workers, salesmen;
  };
  // The hire limits of the expansion tier paid so far, from the stored sums.
  Tier tier();
};

}  // namespace gy
