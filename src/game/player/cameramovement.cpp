/*
 * Moves the camera in fixedUpdate from a set of flags that the other methods switch. `inmotion`
 * suspends the follow of `target` or `target1`, while a separate flag for each glide pulls the
 * camera to a fixed point. A showcase raises both and schedules its own end through invoke; the
 * painting move has no timer and lasts until gopaintoff. The joystick reads `inmotion` too, so
 * whoever sets it must see that it is cleared again. The second component, cameralook, works on
 * its own and turns its node towards the main camera.
 */
#include "game/player/cameramovement.hpp"

#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

namespace gy {

void cameramovement::describe(TypeBuilder<cameramovement>& t) {
  t.field("offset", &cameramovement::offset)
      .field("caroffset", &cameramovement::caroffset)
      .field("target", &cameramovement::target)
      .field("target1", &cameramovement::target1)
      .field("desiredposition", &cameramovement::desiredposition)
      .field("drive", &cameramovement::drive)
      .field("inmotion", &cameramovement::inmotion)
      .field("sellmo", &cameramovement::sellmo)
      .field("sellmo1", &cameramovement::sellmo1)
      .field("matup", &cameramovement::matup)
      .field("manageup", &cameramovement::manageup)
      .field("paintup", &cameramovement::paintup)
      .field("painting", &cameramovement::painting)
      .field("sellmopos", &cameramovement::sellmopos)
      .field("sellmopos1", &cameramovement::sellmopos1)
      .field("materialsup", &cameramovement::materialsup)
      .field("manage", &cameramovement::manage)
      .field("paintups", &cameramovement::paintups)
      .field("paintoff", &cameramovement::paintoff)
      .field("selltext", &cameramovement::selltext)
      .field("matuptext", &cameramovement::matuptext)
      .field("managetext", &cameramovement::managetext)
      .field("painttext", &cameramovement::painttext)
      .op("selltut", &cameramovement::selltut)
      .op("selltut1", &cameramovement::selltut1)
      .op("selltutoff", &cameramovement::selltutoff)
      .op("materials", &cameramovement::materials)
      .op("matoff", &cameramovement::matoff)
      .op("managers", &cameramovement::managers)
      .op("manageoff", &cameramovement::manageoff)
      .op("painter", &cameramovement::painter)
      .op("painteroff", &cameramovement::painteroff)
      .op("gopaint", &cameramovement::gopaint)
      .op("gopaintoff", &cameramovement::gopaintoff);
}

void cameramovement::start() {
  // The distance between camera and target at start becomes the follow offset, replacing the
  // field's earlier value. Without a target the field keeps what it had.
  if (Node* t = target.get()) offset = node().position() - t->position();
}

void cameramovement::fixedUpdate() {
  const float step = scene().clock().deltaTime();
  Node& self = node();

  if (!inmotion) {
    if (!drive) {
      if (Node* t = target.get()) {
        desiredposition = t->position() + offset;
        // An eased follow: with a step of 0.02 s the camera covers 0.13 of the remaining way.
        self.setPosition(lerpClamped(self.position(), desiredposition, step * 6.5f));
      }
    } else if (Node* v = target1.get()) {
      desiredposition = v->position() + caroffset;
      // With a step of 0.02 s the factor is 1.6, which is clamped to the full way, so the camera
      // lands on the desired position in each step and does not trail the vehicle.
      self.setPosition(lerpClamped(self.position(), desiredposition, step * 80.0f));
    }
  }

  // Every set flag pulls the camera again; with two set, the later one wins in the long run.
  const struct {
    bool on;
    glm::vec3 towards;
  } glides[] = {{sellmo, sellmopos}, {sellmo1, sellmopos1}, {matup, materialsup},
                {manageup, manage},  {paintup, paintups},   {painting, paintoff}};
  // Runs whether or not `inmotion` is set, and after the follow, so a flag raised without it
  // competes with the follow within the same step. At 0.02 s a glide covers 0.09 of what remains.
  for (const auto& g : glides)
    if (g.on) self.setPosition(lerpClamped(self.position(), g.towards, step * 4.5f));
}

// `flag` refers to one of this component's own members, which lets one helper serve several
// showcases. The method passed as `end` must lower the same flag and hide the same text, or the
// glide goes on after the time is up.
void cameramovement::beginShowcase(bool& flag, NodeRef text, void (cameramovement::*end)(),
                                   float seconds) {
  inmotion = true;
  flag = true;
  setActive(text, true);
  invoke(end, seconds);
}

void cameramovement::endShowcase(bool& flag, NodeRef text) {
  inmotion = false;
  flag = false;
  setActive(text, false);
}

void cameramovement::selltut() {
  beginShowcase(sellmo, selltext, &cameramovement::selltutoff, 3.5f);
}

void cameramovement::selltut1() {
  // The second sell showcase leaves inmotion as it is: the follow keeps pulling meanwhile.
  setActive(selltext, true);
  // Lowered so that the glide to the first sell position does not pull against the second one.
  sellmo = false;
  sellmo1 = true;
  invoke(&cameramovement::selltutoff, 4.0f);
}

// Ends both sell showcases, so it lowers both flags whichever of them was running.
void cameramovement::selltutoff() {
  endShowcase(sellmo, selltext);
  sellmo1 = false;
}

void cameramovement::materials() {
  beginShowcase(matup, matuptext, &cameramovement::matoff, 4.0f);
}
void cameramovement::matoff() {
  endShowcase(matup, matuptext);
}
void cameramovement::managers() {
  beginShowcase(manageup, managetext, &cameramovement::manageoff, 4.0f);
}
void cameramovement::manageoff() {
  endShowcase(manageup, managetext);
}
void cameramovement::painter() {
  beginShowcase(paintup, painttext, &cameramovement::painteroff, 4.0f);
}
void cameramovement::painteroff() {
  endShowcase(paintup, painttext);
}

// Callers must test the result: it is null without a main camera and also when that camera carries
// no rig.
cameramovement* cameramovement::onMainCamera(const Scene& scene) {
  const Camera* main = Camera::main(scene);
  return main ? main->node().getComponent<cameramovement>() : nullptr;
}

// No delayed end is scheduled here, because a paint job lasts as long as the player needs. The
// paint line calls gopaintoff when the car has rolled out.
void cameramovement::gopaint() {
  inmotion = true;
  painting = true;
}

void cameramovement::gopaintoff() {
  inmotion = false;
  painting = false;
}

void cameralook::describe(TypeBuilder<cameralook>& /*t*/) {}

void cameralook::update() {
  // It does nothing when it starts: the camera is looked up on the first update, and again only
  // if that one goes.
  if (!camera_) camera_ = Ref<Camera>(Camera::main(scene()));
  const Camera* cam = camera_.get();
  if (!cam) return;
  const glm::vec3 towards = cam->node().position() - node().position();
  // When node and camera share a position there is no direction to look in, so the rotation is
  // left alone.
  if (!vecEqual(towards, glm::vec3(0.0f))) node().setRotation(lookRotation(towards, kWorldUp));
}

}  // namespace gy
