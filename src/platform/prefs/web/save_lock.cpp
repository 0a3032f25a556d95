// One game per save in the browser: a tab runs one game, and the page opens one store, so there
// is nothing to lock (nor would flock lock anything there).

#include "platform/prefs/save_lock.hpp"

namespace gy::prefs {

SaveLock::SaveLock(const std::filesystem::path& save) : save_(save) {}

SaveLock::~SaveLock() = default;

void SaveLock::holdFile() {}

void SaveLock::releaseFile() {}

}  // namespace gy::prefs
