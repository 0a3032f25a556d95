#pragma once
// A customer in a sell point's queue. The queue node's children stand in a line along its local
// z, 1.5 apart, the front one first (at the highest z). A sale sends the front customer to the
// car: it walks there, gets in (hidden) and buys it, so the car is sold and the sell point's
// money pile counts the sale; five seconds later it is back, behind whoever is last in the queue
// then, or at the front when nobody is left. The others step forward 1.5 when one leaves. An
// angry customer plays its effect every few seconds while it waits, until its first walk.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace gy {

class parkingspot;
class ParticleEffect;

class customer : public Component {
  GY_COMPONENT(customer, Component)

 public:
  glm::vec3 goget{0.0f};      // where the customer walks to buy (world)
  bool gosellpoint = false;   // walking to a car
  bool moveforward = false;   // stepping forward in the queue
  NodeRef parent;             // the queue node, taken at start
  glm::quat q{1, 0, 0, 0};    // the local rotation at start
  bool one = false;           // the current step forward is set up
  glm::vec3 currentp{0.0f};   // local target of the step forward
  Ref<parkingspot> sellspot;  // the sell point that sent the customer
  int randomtime = 3;         // seconds between two plays of the angry effect
  Ref<ParticleEffect> happy;  // played at a purchase
  bool angry = false;
  NodeRef money;  // the money pile this customer's purchases feed

  // Back into the queue after a purchase (a delayed call).
  void getbackt();
  Routine doparticle();

  void start() override;
  void update() override;

 private:
  void walkTo(float dt);
  void buy();
  void stepForward(float dt);
  void setWalk(bool on);
  void showFigure(bool on);
};

}  // namespace gy
