#pragma once
// The screen overlay: the canvases of the scene, pointer hit tests against their elements, and
// button clicks. Add it before the scene goes live, so that canvases find it when they are enabled:
//   scene.addService<Input>(); scene.addService<Overlay>(scene);
//
// Each frame, in the overlay phase (after input is latched): the canvases fit the Screen, then a
// press over a button arms it and a release over the same button clicks it. Elements are hit in
// hierarchy order, later ones on top (they are drawn later), and a Graphic's hit goes to the
// nearest Button at or above its node.

#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/core/service.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

class Scene;

class Overlay : public Service {
 public:
  explicit Overlay(Scene& scene) : Service(FramePhase::Overlay), scene_(&scene) {}

  // True when the point (screen pixels) is inside the rectangle of an active, enabled Image or
  // Text with raycastTarget set, under any canvas.
  bool isOverElement(glm::vec2 screenPos) const { return elementAt(screenPos) != nullptr; }
  // The same at the primary pointer's position (the first touch), held or not; false without an
  // Input.
  bool isPointerOverUI() const;
  // The topmost element hit at the point, or nullptr.
  Graphic* elementAt(glm::vec2 screenPos) const;
  // The button a press went down on and that the release may still click, or nullptr.
  Button* armedButton() const { return armed_.get(); }

  // The top-level canvases, in the order they were enabled (the order to draw them in).
  std::span<const Ref<Canvas>> canvases() const { return canvases_; }
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);

  // Called for each click the player makes (a tap's sound, say), before the button acts.
  void setOnClick(std::function<void(Button&)> heard) { onClick_ = std::move(heard); }

  void run(Scene& scene) override;

 private:
  Button* buttonAt(glm::vec2 screenPos) const;

  Scene* scene_;
  std::vector<Ref<Canvas>> canvases_;
  Ref<Button> armed_;
  std::function<void(Button&)> onClick_;
  bool scanned_ = false;
};

}  // namespace gy
