#include "platform/prefs/wal_checkpoint.hpp"

namespace gy::prefs::wal {

namespace {

// Starts a fully copied log again from the top, here rather than in the game's next commit: the
// first write after a checkpoint rewrites the log's header and syncs it, a wait no frame should
// see. The write itself changes nothing. If the game is committing just then, or wrote in the
// meantime, it is left for the next checkpoint.
void restartLog(const sqlite::Connection& db) {
  if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  try {
    sqlite::rewriteUserVersion(db);
    db.exec("COMMIT");
  } catch (const sqlite::Failure&) {
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace

sqlite::Connection openForCheckpoints(const std::filesystem::path& save) {
  sqlite::Connection db(save, SQLITE_OPEN_READWRITE);
  sqlite::queryInt(db, "PRAGMA schema_version");
  // Its one write (restartLog) holds the write lock no longer than it must.
  db.exec("PRAGMA synchronous=NORMAL");
  return db;
}

void checkpoint(const sqlite::Connection& db) {
  int logged = 0;
  int copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
  if (rc == SQLITE_OK && logged > 0 && copied == logged) restartLog(db);
}

}  // namespace gy::prefs::wal
