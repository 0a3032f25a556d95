#pragma once
// The repair bays controller: up to four repair bays and a pool of wrecked cars, its
// descendants. Every 3 seconds it takes the next car of the pool, in turn, and sends it into the
// first bay that is open (its node shown by the repair-space unlocks) and free; a car still on a
// trip wastes its turn. A repaired car frees its bay and shows the bay's four bills (`money`,
// four per bay: bay b owns entries 4(b-1) to 4(b-1)+3). Nothing of the bays is saved.

#include <vector>

#include "platform/core/component.hpp"

namespace gy {

class carmechs : public Component {
  GY_COMPONENT(carmechs, Component)

 public:
  bool space1 = false, space2 = false, space3 = false, space4 = false;  // bay occupied
  std::vector<NodeRef> spaces;  // the bay nodes: a bay is open while its node is active
  std::vector<NodeRef> cars;    // the pool, each with a wreckedcar
  std::vector<NodeRef> money;   // the bills, four per bay

  void start() override;

  // One turn every 3 s, cycling through the pool, for the life of the controller.
  Routine docar();
  // The turn of car `k`: into the first open, free bay if it is in the pool.
  void dispatch(std::size_t k);
  // Bay `bay` (1 to 4) is free again and shows its bills; any other number does nothing.
  void release(int bay);
};

}  // namespace gy
