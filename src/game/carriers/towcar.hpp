#pragma once
// The tow truck: the player boards it after a second of contact, drives it with the joystick,
// has it loaded with a stack of parts at a generator station and unloads the stack at the feeder
// roller of that kind, then gets out at the "stacker" zone. Its stack fields are the carrier
// record that the generators write while loading.
//
// Stack layout: loaded parts are children of the truck's node after its own children (the top is
// the last child); part k of a kind sits at the kind's anchor plus k times its step (each kind's
// anchor, step, counter and carry flag are named in its row, part_kind.hpp):
//   chassis   `chassis`  `chassisheight`  `chassisadded`  `carryg`
//   tires     `tires`    `chassisheight`  `tiresadded`    `carryt`
//   engines   `engines`  `enginesheight`  `enginesadded`  `carrye`
//   car body  `carbody`  `carbodyheight`  `carbodyadded`  `carryc`
// At most one carry flag is set; while it is, `heightc` equals that kind's counter.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/carriers/unloading.hpp"
#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Image;
class cameramovement;
class player;
class TUT;

class towcar : public Component {
  GY_COMPONENT(towcar, Component)

 public:
  LevelLoader levelLoader;
  Ref<Image> fillhop;  // the boarding ring; its parent node is shown while boarding
  bool fill = false;   // boarding in progress
  NodeRef character;   // the player character boarding or driving the truck
  NodeRef driver;      // optional driver figure, shown while driven
  NodeRef chassis, tires, engines, carbody;  // stack anchors, children of the truck's node
  glm::vec3 chassisheight{0.0f};             // step for chassis and tires
  glm::vec3 enginesheight{0.0f};
  glm::vec3 carbodyheight{0.0f};
  int heightc = 0;  // items in the stack; slot of the next one
  NodeRef chassisroller;
  int chassisadded = 0;
  int tiresadded = 0;
  int enginesadded = 0;
  int carbodyadded = 0;
  NodeRef tiresroller, enginesroller, carbodyroller;
  NodeRef handtut;   // optional tutorial hand pointing at the truck
  bool one = false;  // an unloading routine runs
  bool carryg = false, carryt = false, carrye = false, carryc = false;
  NodeRef parktext;                // the parking hint, shown for 3 s
  std::vector<NodeRef> arrowlook;  // guide-arrow targets by arrownum (11 on a truck with an arrow)
  NodeRef arrow;                   // optional guide arrow
  bool arrowshow = false;
  int arrownum = 0;

  void live() override;
  void start() override;
  void update() override;
  void onContactBegin(Collider& other) override;
  void onContactEnd(Collider& other) override;
  void onTriggerEnter(Collider& other) override;

  void onparkt();
  void offparkt();
  void getout();
  void arrowoff();

  Routine DoChassis();
  Routine dotire();
  Routine doengine();
  Routine docarbody();
  // The stack of a kind is off at its roller: the truck no longer carries that kind.
  void unloaded(const PartKind& kind);

 private:
  void LoadTut();
  void SaveTut();
  void LoadArrowtut();
  void SaveArrowtut();

  cameramovement* rig() const;
  TUT* hints() const;
  // The hub of the character when that character is driving this truck, else null.
  player* drivingHub() const;

  void showRing(bool on);
  void stopBoarding();
  void board();
  void parkAtStacker();
  void enterRoller(Node& zone, const PartKind& kind);
  void turnArrow();
  void warn(const std::string& what);

  NodeRef toucher_;  // the Player body in contact while the ring fills
  // The truck's own children as it came to life, never unloaded. Taken then, not at start: a
  // truck whose towcar is switched off (the hired tow keeps only its slots there) never starts,
  // yet still meets roller zones.
  std::vector<NodeRef> ownChildren_;
  bool arrowWarned_ = false;  // a bad arrow step is reported once
};

}  // namespace gy
