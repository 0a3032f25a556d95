#pragma once
// The preference store as a facility of the scene: components reach the store through it, and
// the frame loop commits the frame's writes at the end of every frame.

#include "platform/core/scene.hpp"
#include "platform/core/service.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

class PrefsService : public Service {
 public:
  explicit PrefsService(prefs::Store& store) : Service(FramePhase::Commit), store_(&store) {}
  prefs::Store& store() const { return *store_; }
  void run(Scene& /*scene*/) override { store_->commit(); }

  // The store of the scene a component lives in.
  static prefs::Store& of(const Scene& scene) { return scene.service<PrefsService>().store(); }

 private:
  prefs::Store* store_;
};

}  // namespace gy
