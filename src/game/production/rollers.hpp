#pragma once
// The four feeder rollers beside the main conveyor. Each holds a stack of parts of one kind
// (children of the roller's node after its own children), its counter, the slot of the next part
// (the anchor's local position plus `height` times `numheight`) and `rollon`, which a carrier
// clears while it unloads: a roller works only while it is set.
//
//   chassisroller  releases its chassis one by one onto the first point of the conveyor's path:
//                  the first 2.5 s after it became ready (line running, stock, `rollon`), then
//                  one every conveyspeed + 1 s; losing readiness aborts the feed.
//   tiresroller    fits four tires, in two pairs, to each chassis its station serves.
//   enginesroller  fits one engine to each chassis its station serves.
//   carbodyroller  lifts a car body onto the hook and puts it on a served chassis, which is then
//                  retired (destroyed at the end of that frame) while the car rides on.
//
// The fitting is paced by the roller's animations, which call the events (goupt, refill, goupst,
// attachcar, puton) by name. A roller takes a part from the top of its stack only if that node is
// a part of its kind: a chassis (a `chassis` on it), a car body (a `wholecar` on it), or for tires
// and engines any node that is not one of the roller's own nodes and is neither a chassis nor a
// car body. Otherwise it does nothing, whatever its counter says.

#include <vector>

#include <glm/glm.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Animator;
class mainconvey;

// What the four rollers share beyond their stock: the line they serve and their animation.
class feederroller : public Component {
  GY_ABSTRACT_COMPONENT(feederroller, Component)

 public:
  Ref<Animator> animator;           // the roller node's controller, taken at start
  NodeRef mainconvey;               // the main conveyor's node
  Ref<gy::mainconvey> mainconveyc;  // its component, taken at start

  void live() override;
  void start() override;

 protected:
  feederroller() = default;
  feederroller(const feederroller&) = default;

  // The top of the stack if it is a part of this roller's kind (see the header), else nullptr.
  // `below` counts down from the top: 1 is the part under it.
  Node* topPart(std::size_t below = 0) const;
  virtual bool isPart(const Node& n) const;
  void setRoll(bool on);
  void fire(const char* trigger);
  // The first particle effect on the roller's node or below it.
  void playEffect();

 private:
  std::vector<NodeRef>
      ownChildren_;  // the roller's own nodes (anchors, effects), seen when it came to life
};

class chassisroller : public feederroller {
  GY_COMPONENT(chassisroller, feederroller)

 public:
  LevelLoader levelLoader;
  NodeRef chassis;  // stack anchor
  int numheight = 0;
  int chassisadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
  bool one = false;   // a feed has been started and not interrupted
  float time = 0.0f;  // clock time at which the roller last was not ready

  void play();
  void negate();  // the same as play()
  void begin();   // does nothing
  void LoadConveys();
  Routine DoRoll();

  void update() override;

 protected:
  bool isPart(const Node& n) const override;
};

class tiresroller : public feederroller {
  GY_COMPONENT(tiresroller, feederroller)

 public:
  NodeRef tires;  // stack anchor
  int numheight = 0;
  int tiresadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
  NodeRef leftwheel, rightwheel;        // where a staged pair waits (local poses)
  bool addtochassis = false;            // a chassis waits for tires
  NodeRef chassis;                      // the chassis being served
  bool goup = false;                    // the first pair is to be mounted
  bool goups = false;                   // the second pair is to be mounted
  NodeRef tmpleftwheel, tmprightwheel;  // the staged pair

  // Animation events of "roll": mount pair one, stage pair two, mount pair two.
  void goupt();
  void refill();
  void goupst();

  void update() override;

 private:
  bool stage();
  void mount(std::size_t first);
};

class enginesroller : public feederroller {
  GY_COMPONENT(enginesroller, feederroller)

 public:
  NodeRef engines;  // stack anchor
  int numheight = 0;
  int enginesadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
  bool addtochassis = false;  // a chassis waits for its engine
  NodeRef chassis;            // the chassis being served
  bool goup = false;          // the engine is to be mounted

  // Animation event of "roll": the engine reaches the chassis.
  void goupt();

  void update() override;
};

class carbodyroller : public feederroller {
  GY_COMPONENT(carbodyroller, feederroller)

 public:
  NodeRef carbody;  // stack anchor
  int numheight = 0;
  int carbodyadded = 0;
  glm::vec3 height{0.0f};
  bool rollon = false;
  NodeRef carbodyattach;      // the hook a held car body follows
  NodeRef chassis;            // the chassis being served
  bool addtochassis = false;  // a chassis waits for its car body
  bool instock = false;       // a car body is held, ready for a chassis
  bool attached = false;      // the held car body follows the hook every frame
  NodeRef attachedcar;        // the held car body
  NodeRef pspots;             // parent of the parking spots, handed to the finished car
  int io = 0;                 // path point from which the finished car rides on

  // Animation events: "grab" calls attachcar() once the hook holds the body, "roll" puton() once
  // the body sits on the chassis.
  void attachcar();
  void puton();

  void update() override;

 protected:
  bool isPart(const Node& n) const override;
};

}  // namespace gy
