#pragma once
// The preference store as a facility of the scene: components reach the store through it, and
// the frame loop commits the frame's writes at the end of every frame. What the store was told
// of its values this frame (a value the game will not play on) goes to the scene's log first.

#include <string>
#include <utility>

#include "platform/core/scene.hpp"
#include "platform/core/service.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

class PrefsService : public Service {
 public:
  explicit PrefsService(prefs::Store& store) : Service(FramePhase::Commit), store_(&store) {}
  prefs::Store& store() const { return *store_; }
  void run(Scene& scene) override {
    for (std::string& line : store_->takeNotes())
      scene.log().write(std::move(line));
    store_->commit();
  }

  // The store of the scene a component lives in.
  static prefs::Store& of(const Scene& scene) { return scene.service<PrefsService>().store(); }

 private:
  prefs::Store* store_;
};

}  // namespace gy
