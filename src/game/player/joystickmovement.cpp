#include "game/player/joystickmovement.hpp"

#include <algorithm>
#include <cmath>

#include "game/feedback/cues.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/repair/mechanic.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/fx.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/ui.hpp"

namespace gy {

void joystickmovement::describe(TypeBuilder<joystickmovement>& t) {
  t.field("stick", &joystickmovement::stick)
      .field("player", &joystickmovement::player)
      .field("pointA", &joystickmovement::pointA)
      .field("move", &joystickmovement::move)
      .field("dir", &joystickmovement::dir)
      .field("car", &joystickmovement::car)
      .field("targetRotation", &joystickmovement::targetRotation)
      .field("one", &joystickmovement::one)
      .field("dirrot", &joystickmovement::dirrot)
      .field("cam", &joystickmovement::cam)
      .field("mechanic", &joystickmovement::mechanic);
}

namespace {
const glm::vec3 kZero{0.0f};

// Dropping y before normalising keeps a tilted camera from shortening the direction: (0, -0.6,
// 0.8) becomes (0, 0, 1). A vector pointing straight up or down has no ground direction and gives
// zero instead of a division by zero.
glm::vec3 flatNormalized(glm::vec3 v) {
  v.y = 0.0f;
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : kZero;
}

// Returns zero for a stick at rest, so the force built from it is zero and not NaN.
glm::vec3 safeNormalized(glm::vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : kZero;
}
}  // namespace

void joystickmovement::start() {
  showImages(false);
  mainCamera_ = Ref<Camera>(Camera::main(scene()));
  if (const Camera* main = mainCamera_.get())
    cam = Ref<cameramovement>(main->node().getComponent<cameramovement>());
  if (Node* p = player.get()) {
    mechanic = Ref<class mechanic>(p->getComponentInChildren<class mechanic>(true));
    animator_ = Ref<Animator>(p->getComponentInChildren<Animator>(true));
  }
}

void joystickmovement::showImages(bool on) {
  if (auto* base = node().getComponent<Image>()) base->setEnabled(on);
  if (Node* knob = stick.get())
    if (auto* img = knob->getComponent<Image>()) img->setEnabled(on);
}

bool joystickmovement::carrying() const {
  const class mechanic* m = mechanic.get();
  return m && m->carry;
}

void joystickmovement::setBool(const char* name, bool value) {
  if (Animator* animator = animator_.get()) animator->setBool(name, value);
}

void joystickmovement::clearWalk() {
  setBool(carrying() ? "walkcarry" : "carry", false);
  setBool("run", false);
  setBool("walk", false);
}

void joystickmovement::update() {
  if (const Node* driven = car.get()) {
    // The engine runs higher the faster the vehicle goes.
    const auto* body = driven->getComponent<RigidBody>();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    holdCue(*this, *driven, Cue::engine, std::min(0.8f + 0.05f * speed, 1.8f));
  }
  Node* character = player.get();
  Node* knob = stick.get();
  const auto& input = scene().service<Input>();
  const glm::vec2 pointer = input.pointerPosition();
  const glm::vec3 pointer3{pointer.x, pointer.y, 0.0f};

  // 1. The camera rig is taken over: the joystick is off, whatever the pointer does.
  if (const cameramovement* rig = cam.get(); rig && rig->inmotion) {
    showImages(false);
    if (knob) knob->setPosition(kZero);
    clearWalk();
    move = false;
    return;
  }

  // 2. Press outside the UI: the stick appears under the finger.
  if (input.pointerPressed() && !scene().service<Overlay>().isPointerOverUI()) {
    const glm::vec3 at{pointer.x, pointer.y, node().position().z};
    node().setPosition(at);
    if (knob) knob->setPosition(at);
    pointA = at;
    showImages(true);
    move = true;
  }

  // 3. Hold (whether or not the press began on the UI).
  if (input.pointerHeld()) {
    const Node* overlay = node().parent();
    const float scale = overlay ? overlay->lossyScale().x : 1.0f;
    dir = clampLength(pointer3 - pointA, kRadius * scale);

    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    if (const Camera* main = mainCamera_.get()) {
      forward = flatNormalized(main->node().forward());
      right = flatNormalized(main->node().right());
    }
    dirrot = forward * dir.y + right * dir.x;
    targetRotation = lookRotation(dirrot, kWorldUp);
    if (character && !vecEqual(dirrot, kZero))
      character->setRotation(
          slerpClamped(character->rotation(), targetRotation, scene().clock().deltaTime() * 15.0f));
    if (knob) knob->setPosition(pointA + dir);

    const float length = glm::length(dir);
    if (length > kRunAbove) {
      if (carrying()) {
        setBool("walkcarry", true);
      } else {
        setBool("run", true);
        setBool("walk", false);
        setBool("carry", false);
      }
    } else if (length > kWalkAbove && length < kRunAbove) {
      if (carrying()) {
        setBool("walkcarry", true);
      } else {
        setBool("walk", true);
        setBool("run", false);
        setBool("carry", false);
      }
    }
  }

  // 4. Release.
  if (input.pointerReleased()) {
    setBool("run", false);
    showImages(false);
    if (knob) knob->setPosition(kZero);
    move = false;
    clearWalk();
  }
}

void joystickmovement::fixedUpdate() {
  if (!move) return;
  Node* character = player.get();
  if (!character) return;
  // Scales movement to the physics step. On foot a stick length of 90 gives 90 * 0.07 = 6.3 units
  // a second, or 0.126 units in a step of 0.02 s.
  const float step = scene().clock().deltaTime();
  const class player* hub = character->getComponent<class player>();

  if (hub && hub->cardrive) {
    // The vehicle is taken from the hub on the first driving step and then kept. A walking step
    // clears `one`, so the next drive reads the hub again.
    if (!one) {
      car = hub->car;
      one = true;
    }
    drive(step);
    return;
  }
  // Walking: straight ahead, as fast as the stick is long.
  character->setPosition(moveTowards(character->position(),
                                     character->position() + character->forward(),
                                     glm::length(dir) * 0.07f * step));
  one = false;
}

void joystickmovement::drive(float step) {
  Node* vehicle = car.get();
  if (!vehicle) return;
  auto* body = vehicle->getComponent<RigidBody>();
  if (!body) return;

  // Direction and strength are kept apart: the normalised ground direction is scaled by the
  // stick's length, so a length of 90 gives 45.
  body->addForce(safeNormalized(dirrot) * glm::length(dir) * 0.5f, ForceMode::Acceleration);
  if (!vecEqual(dirrot, kZero))
    body->moveRotation(slerpClamped(vehicle->rotation(), targetRotation, step * 6.0f));
  steerWheels(*vehicle, step);
}

void joystickmovement::steerWheels(Node& vehicle, float step) {
  // Trucks have no steerable wheels; only a finished car with wheel models steers them.
  const wholecar* finished = vehicle.getComponent<wholecar>();
  Node* fl = finished ? finished->wfl.get() : nullptr;
  Node* fr = finished ? finished->wfr.get() : nullptr;
  if (!fl) return;
  // Small deflections neither roll nor steer the wheels.
  if (vecEqual(dirrot, kZero) || glm::length(dir) <= 10.0f) return;

  fl->rotateLocal({1.0f, 0.0f, 0.0f}, 1.0f);
  if (fr) fr->rotateLocal({1.0f, 0.0f, 0.0f}, 1.0f);

  auto steer = [](Node* wheel, glm::vec3 euler, float factor) {
    if (wheel)
      wheel->setLocalRotation(slerpClamped(wheel->localRotation(), eulerToQuat(euler), factor));
  };
  const auto trails = vehicle.getComponentsInChildren<TrailEmitter>(true);
  // Within 5 degrees of the wanted heading the vehicle counts as going straight: the trails stop
  // and the wheels ease back to rest.
  if (angleBetween(vehicle.rotation(), targetRotation) > 5.0f) {
    const float s = glm::dot(dir, vehicle.right());
    // The wheel models rest at 90 on the left and -90 on the right, and steering adds the same 40
    // degrees to both: 130 and -50 here, 50 and -130 the other way. With `s` near zero the wheels
    // keep their angle.
    if (s > 1e-6f) {
      steer(fl, {0.0f, 130.0f, 0.0f}, step * 7.0f);
      steer(fr, {0.0f, -50.0f, 0.0f}, step * 7.0f);
    } else if (s < -1e-6f) {
      steer(fl, {0.0f, 50.0f, 0.0f}, step * 7.0f);
      steer(fr, {0.0f, -130.0f, 0.0f}, step * 7.0f);
    }
    for (TrailEmitter* t : trails)
      t->emitting = true;
  } else {
    for (TrailEmitter* t : trails)
      t->emitting = false;
    steer(fl, {0.0f, 90.0f, 0.0f}, step * 10.0f);
    steer(fr, {0.0f, -90.0f, 0.0f}, step * 10.0f);
  }
}

}  // namespace gy
