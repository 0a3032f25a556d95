#include "platform/prefs/wal_checkpointer.hpp"

namespace gy::prefs {

namespace {

// A connection finds the save in WAL mode only once it has read it; until then a checkpoint
// quietly does nothing.
sqlite::Connection openForCheckpoints(const std::filesystem::path& save) {
  sqlite::Connection db(save, SQLITE_OPEN_READWRITE);
  sqlite::queryInt(db, "PRAGMA schema_version");
  // Its one write (restartLog) is as durable as the game's commits, and holds the write lock no
  // longer than it must.
  db.exec("PRAGMA synchronous=NORMAL");
  return db;
}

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

WalCheckpointer::WalCheckpointer(const std::filesystem::path& save)
    : db_(openForCheckpoints(save)), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WalCheckpointer::request() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void WalCheckpointer::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    lock.unlock();
    int logged = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc == SQLITE_OK && logged > 0 && copied == logged) restartLog(db_);
    lock.lock();
  }
}

}  // namespace gy::prefs
