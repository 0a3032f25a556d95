#include "platform/prefs/web/storage.hpp"

#include <emscripten.h>
#include <sqlite3.h>

#include <string>

#include "platform/prefs/save_path.hpp"

namespace gy::web {

namespace {

// A connection of its own to the save, opened once the save exists, that sees the game's commits
// (PRAGMA data_version changes with each one made by another connection) and folds the log.
class SaveWatch {
 public:
  ~SaveWatch() {
    sqlite3_finalize(version_);
    sqlite3_close(db_);
  }

  // True when the game committed since the last call; the log is then folded into the database
  // and cut to nothing, between frames when no transaction is open (in memory: microseconds).
  bool committed() {
    if (!db_ && !open()) return false;
    if (sqlite3_step(version_) != SQLITE_ROW) {
      sqlite3_reset(version_);
      return false;
    }
    const sqlite3_int64 version = sqlite3_column_int64(version_, 0);
    sqlite3_reset(version_);
    if (version == seen_) return false;
    seen_ = version;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return true;
  }

 private:
  bool open() {
    const std::string path = prefs::defaultSavePath().string();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &version_, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
    return true;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* version_ = nullptr;
  sqlite3_int64 seen_ = -1;  // the first call copies the folder once
};

}  // namespace

EM_JS(void, gy_sync_folder, (), { Module.gearyardSyncSave(); });
EM_JS(unsigned, gy_synced_count, (), { return Module.gearyardSavesSynced || 0; });
EM_JS(int, gy_save_unreadable_size, (), {
  return Module.gearyardSaveUnreadable ? lengthBytesUTF8(Module.gearyardSaveUnreadable) + 1 : 0;
});
EM_JS(void, gy_save_unreadable_copy, (char* out, int size),
      { stringToUTF8(Module.gearyardSaveUnreadable, out, size); });

void syncSaveFolder() {
  static SaveWatch watch;
  if (watch.committed()) gy_sync_folder();
}

std::string saveUnreadable() {
  const int size = gy_save_unreadable_size();
  if (size <= 0) return {};
  std::string why(static_cast<std::size_t>(size), '\0');
  gy_save_unreadable_copy(why.data(), size);
  why.resize(static_cast<std::size_t>(size - 1));
  return why;
}

std::uint32_t savesSynced() {
  return gy_synced_count();
}

}  // namespace gy::web
