#pragma once
// Thin owners of SQLite handles for the store's own use: a connection, a prepared statement, and
// the failure of an SQLite call with its result code. Not part of the store's interface.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace gy::prefs::sqlite {

// An SQLite call that failed: the extended result code and SQLite's message.
class Failure : public std::runtime_error {
 public:
  Failure(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  int primary() const { return code_ & 0xff; }

 private:
  int code_;
};

class Connection {
 public:
  Connection() = default;
  Connection(const std::filesystem::path& path, int flags) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (db_ != nullptr) sqlite3_extended_result_codes(db_, 1);
    if (rc != SQLITE_OK) {
      // SQLite hands out a handle even when opening fails; it must still be closed.
      const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : rc;
      sqlite3_close(std::exchange(db_, nullptr));
      throw Failure(code, message);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept {
    std::swap(db_, other.db_);
    return *this;
  }
  ~Connection() {
    if (db_ != nullptr) sqlite3_close(db_);
  }

  sqlite3* get() const { return db_; }

  // Closes now and reports failure (statements must be finalized first).
  void close() {
    if (db_ == nullptr) return;
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) throw Failure(rc, sqlite3_errmsg(db_));
    db_ = nullptr;
  }

  void exec(const char* sql) const {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
      sqlite3_free(error);
      throw Failure(sqlite3_extended_errcode(db_), message);
    }
  }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  Statement(const Connection& db, const char* sql) {
    const int rc =
        sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK)
      throw Failure(sqlite3_extended_errcode(db.get()), sqlite3_errmsg(db.get()));
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  sqlite3_stmt* get() const { return stmt_; }

  // Steps once; true for a row, false when done. Throws on error.
  bool step() const {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(stmt_);
    throw Failure(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  }

  // Runs a statement that returns no rows and makes it ready to run again. Returns the result
  // code instead of throwing: the per-frame commit handles its own failures.
  int run() const {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    return rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

inline std::int64_t queryInt(const Connection& db, const char* sql) {
  const Statement stmt(db, sql);
  if (!stmt.step()) throw Failure(SQLITE_ERROR, std::string("no result from ") + sql);
  return sqlite3_column_int64(stmt.get(), 0);
}

// A write that changes nothing: the database's user_version set to what it is. It still writes a
// page, so it proves that writes reach the disk, and it starts a new write-ahead log (writing and
// syncing the log's header) when the log is empty.
inline void rewriteUserVersion(const Connection& db) {
  const std::string same =
      "PRAGMA user_version = " + std::to_string(queryInt(db, "PRAGMA user_version"));
  db.exec(same.c_str());
}

}  // namespace gy::prefs::sqlite
