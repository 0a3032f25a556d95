// Where the game keeps its save in the browser: on the page's persistent folder (IndexedDB,
// mounted at kSaveFolder before the game starts; the page syncs it after each commit).

#include "platform/prefs/save_path.hpp"

#include "platform/prefs/web/storage.hpp"

namespace gy::prefs {

std::filesystem::path defaultSavePath() {
  return std::filesystem::path(web::kSaveFolder) / "save.db";
}

}  // namespace gy::prefs
