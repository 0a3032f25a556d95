#pragma once
// The part generator stations. Each fills its bar at its speed and clones one part per full bar
// onto its stack (children of the station's node after its own children, the top last), up to its
// capacity; its feeder roller's stock throttles it. A tow truck or a hired worker that stays in
// the station's trigger zone takes the whole stack, one part at a time.
//
// The four stations share one behaviour, `partgenerator`; what sets a kind apart (its keys, its
// halt limit, the carrier's slots it fills, the wait per part...) is its row of the part kinds'
// table (part_kind.hpp). The classes below only add the fields the scene names per kind.
//
// Throttling by the roller's stock: above the kind's halt limit (chassis 11, tires 17, engines
// 11, car bodies 7) a full bar produces nothing; above 17 the bar stays at 0.
//
// A template index beyond the models there are (a car-body level above the array, a level below
// 0) takes the nearest model; a station without models produces nothing and says so once in the
// scene's log.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Image;
class Animator;
class chassisroller;
class tiresroller;
class enginesroller;
class carbodyroller;
struct PartKind;

class partgenerator : public Component {
  GY_ABSTRACT_COMPONENT(partgenerator, Component)

 public:
  LevelLoader levelLoader;
  Ref<Image> fill;          // the production bar, 0 to 1
  int whichtogenerate = 0;  // template index of the next part
  NodeRef fplace, stplace;  // where the first part goes; base of the later ones
  int generatedsofar = 0;   // parts on the stack
  glm::vec3 height{0.0f};   // world offset between two stacked parts
  int numheight = 0;        // stack slot counter
  glm::vec3 rot{0.0f};      // Euler degrees of the parts produced
  glm::quat q{1, 0, 0, 0};  // made from rot at start
  NodeRef towcar;           // the tow truck last seen in the zone
  NodeRef worker;           // the factory worker last seen in the zone
  bool one = false;         // a loading routine runs
  bool stop = false;        // production halted
  bool enter = false;       // a worker's loading started and no worker has left since

  // Refreshes the capacity and the material level and picks the template to produce.
  void whichchassis();
  void Loadspeed();

  void start() override;
  void update() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // Loading the stack onto the truck in `towcar` and onto the worker in `worker`. Each keeps the
  // carrier it started with to the end, whoever else stays in the zone meanwhile.
  Routine DoCheck();
  Routine DoCheck1();

  // The roller's stock of this kind (0 without a roller).
  virtual int stock() const = 0;

 protected:
  explicit partgenerator(const PartKind& kind) : kind_(&kind) {}
  partgenerator(const partgenerator&) = default;

  void loadLevel();
  void loadCapacity();
  virtual std::vector<NodeRef>& templates() = 0;
  // The station's `animator` field, where the kind has one.
  virtual Ref<Animator>* animatorField() { return nullptr; }
  // The material level that picks the model, refreshed from the store.
  virtual int refreshLevel();
  // The world rotation of every part of a stack but the first.
  virtual glm::quat laterRotation() const { return q; }

 private:
  template <class Carrier>
  Routine loadOnto(NodeRef carrier);
  void produce();
  void setGenerate(bool on);

  const PartKind* kind_;
  bool warnedEmpty_ = false;  // the missing templates were logged
};

class chassisgenerator : public partgenerator {
  GY_COMPONENT(chassisgenerator, partgenerator)

 public:
  chassisgenerator();
  std::vector<NodeRef> allchassis;  // one template per material level
  Ref<Animator> animator;
  Ref<gy::chassisroller> chassisroller;

  void LoadChassis() { loadLevel(); }
  void LoadChassisC() { loadCapacity(); }
  int stock() const override;

 protected:
  std::vector<NodeRef>& templates() override { return allchassis; }
  Ref<Animator>* animatorField() override { return &animator; }
};

class tiregenerator : public partgenerator {
  GY_COMPONENT(tiregenerator, partgenerator)

 public:
  tiregenerator();
  std::vector<NodeRef> alltires;
  Ref<gy::tiresroller> tiresroller;

  void LoadTires() { loadLevel(); }
  void LoadTiresC() { loadCapacity(); }
  int stock() const override;

 protected:
  std::vector<NodeRef>& templates() override { return alltires; }
};

class enginegenerator : public partgenerator {
  GY_COMPONENT(enginegenerator, partgenerator)

 public:
  enginegenerator();
  std::vector<NodeRef> allengine;
  Ref<Animator> animator;
  Ref<gy::enginesroller> enginesroller;

  void LoadEngine() { loadLevel(); }
  void LoadChassisC() { loadCapacity(); }
  int stock() const override;

 protected:
  std::vector<NodeRef>& templates() override { return allengine; }
  Ref<Animator>* animatorField() override { return &animator; }
};

// Also the formula line's and the heavy line's car-body station, by `formula` and `heavy`
// (`heavy` wins when both are set). At level L of 2 or more each car body is the model of level
// L or L - 1 at random; at level 1, model 0 or 1.
class carbodygenerator : public partgenerator {
  GY_COMPONENT(carbodygenerator, partgenerator)

 public:
  carbodygenerator();
  std::vector<NodeRef> allcar;
  Ref<Animator> animator;
  Ref<gy::carbodyroller> carbodyroller;
  glm::vec3 rot1{0.0f};  // Euler degrees of every part of a stack but the first
  glm::quat q1{1, 0, 0, 0};
  bool formula = false;
  bool heavy = false;

  void Loadcarbody() { loadLevel(); }
  void LoadChassisC() { loadCapacity(); }
  void start() override;
  int stock() const override;

 protected:
  std::vector<NodeRef>& templates() override { return allcar; }
  Ref<Animator>* animatorField() override { return &animator; }
  int refreshLevel() override;
  glm::quat laterRotation() const override { return q1; }
};

// The formula line's own component: no behaviour (its station is a carbodygenerator).
class formulagenerator : public Component {
  GY_COMPONENT(formulagenerator, Component)
};

}  // namespace gy
