#include "game/guide/edgearrow.hpp"

#include <algorithm>
#include <cmath>

#include "game/carriers/towcar.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/state/keys.hpp"
#include "game/state/level_loader.hpp"
#include "game/state/tutorial_steps.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/ui/canvas.hpp"

namespace gy {

void edgearrow::describe(TypeBuilder<edgearrow>& t) {
  t.field("truck", &edgearrow::truck)
      .field("pointer", &edgearrow::pointer)
      .field("hintarrow", &edgearrow::hintarrow)
      .field("hub", &edgearrow::hub)
      .field("margin", &edgearrow::margin)
      .field("above", &edgearrow::above);
}

void edgearrow::start() {
  camera_ = Ref<Camera>(Camera::main(scene()));
  if (const Node* h = hintarrow.get()) hintHome_ = h->localPosition();
  setActive(pointer, false);
}

Node* edgearrow::target() const {
  towcar* t = truck.get();
  if (!t) return nullptr;
  LevelLoader state;
  state.load(Key::tut, storeOf(*this));
  if (state.tut == tutorial::kBoardTruck) return &t->node();
  if (!t->arrowshow || t->arrownum < 0 || std::size_t(t->arrownum) >= t->arrowlook.size())
    return nullptr;
  // On foot before the tour's end (a game resumed on it): back to the truck first.
  const player* h = hub.get();
  if (t->arrownum <= tutorial::kGuideStacker && h &&
      !(h->cardrive && h->car == NodeRef(&t->node())))
    return &t->node();
  return t->arrowlook[std::size_t(t->arrownum)].get();
}

bool edgearrow::onScreen(glm::vec3 p, glm::vec2 size, float inset) {
  return p.z > 0.0f && p.x >= inset && p.x <= size.x - inset && p.y >= inset &&
         p.y <= size.y - inset;
}

edgearrow::Placement edgearrow::place(glm::vec3 p, glm::vec2 size, float inset, float above) {
  // In view, however near the edge: over it, kept whole on the screen.
  if (onScreen(p, size, 0.0f))
    return {glm::clamp(glm::vec2(p.x, p.y + above), glm::vec2(inset), size - glm::vec2(inset)),
            0.0f};
  // Off screen: from the centre towards the point (mirrored when it is behind the camera), cut
  // at the inset rectangle.
  const glm::vec2 centre = size * 0.5f;
  glm::vec2 d = glm::vec2(p) - centre;
  if (p.z <= 0.0f) d = -d;
  if (glm::length(d) < 1e-3f) d = {0.0f, -1.0f};
  const glm::vec2 half = glm::max(centre - glm::vec2(inset), glm::vec2(1.0f));
  const float t =
      std::min(half.x / std::max(std::abs(d.x), 1e-6f), half.y / std::max(std::abs(d.y), 1e-6f));
  // The picture points down (0 degrees); turning it by a counter-clockwise angle a points it at
  // (sin a, -cos a).
  const float degrees = glm::degrees(std::atan2(d.x, -d.y));
  return {centre + d * t, degrees};
}

void edgearrow::update() {
  Node* hint = hintarrow.get();
  const bool useHint = hint && hint->activeSelf();
  if (lastUsedHint_ && !useHint && hint) {
    hint->setLocalPosition(hintHome_);
    hint->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  lastUsedHint_ = useHint;
  Node* arrow = useHint ? hint : pointer.get();
  setActive(pointer, false);
  const Node* goal = target();
  const Camera* camera = camera_.get();
  const cameramovement* rig = camera ? camera->node().getComponent<cameramovement>() : nullptr;
  if (!arrow || !goal || !camera || (rig && rig->inmotion)) {
    if (arrow && !useHint) arrow->setActive(false);
    return;
  }

  // The arrow's parent's place in the layout (a group under the canvas moves it) and the
  // canvas's scale from layout to screen pixels.
  glm::vec3 offset{0.0f};
  float scale = 1.0f;
  for (const Node* n = arrow->parent(); n; n = n->parent()) {
    if (const Canvas* c = n->getComponent<Canvas>(); c && c->isScreen()) {
      scale = std::max(n->localScale().x, 1e-6f);
      break;
    }
    offset += n->localPosition();
  }
  const glm::vec2 size = Screen::sizeOf(scene());
  const Placement p =
      place(camera->worldToScreen(goal->position()), size, margin * scale, above * scale);
  arrow->setActive(true);
  arrow->setLocalPosition(glm::vec3(p.at / scale, 0.0f) - offset);
  arrow->setLocalRotation(eulerToQuat({0.0f, 0.0f, p.degrees}));
}

}  // namespace gy
