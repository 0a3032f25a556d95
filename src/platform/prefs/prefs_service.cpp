#include "platform/prefs/prefs_service.hpp"

namespace gy {

// Declared with Component so that every component reads its saved state the same short way:
// levelLoader.Loadmoney(prefs()).
prefs::Store& Component::prefs() const {
  return PrefsService::of(scene());
}

}  // namespace gy
