#include "platform/prefs/sqlite_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace gy::prefs {

namespace {

namespace fs = std::filesystem;

// The whole format: one row per key that has been written. `value` has no declared type, so the
// column has no affinity and SQLite keeps exactly what we bind: INTEGER for int keys, REAL for
// float keys (an integral float such as 2.0 stays REAL; a REAL or NUMERIC column would not
// guarantee that). A NaN float is stored by SQLite as NULL and read back as NaN.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";

// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr std::string_view kSidecars[] = {"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += std::string(suffix);
  return out;
}

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string quoted(const fs::path& path) {
  std::string out;
  out.reserve(path.native().size() + 2);
  out += '"';
  out += path.native();
  out += '"';
  return out;
}

// An SQLite call that failed: the result code and SQLite's message.
class SqlFailure : public std::runtime_error {
 public:
  SqlFailure(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int primary() const { return code_ & 0xff; }

 private:
  int code_;
};

class Connection {
 public:
  Connection() = default;
  Connection(const fs::path& path, int flags) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (db_ != nullptr) sqlite3_extended_result_codes(db_, 1);
    if (rc != SQLITE_OK) {
      // SQLite hands out a handle even when opening fails; it must still be closed.
      const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(std::exchange(db_, nullptr));
      throw SqlFailure(rc, message);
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
    if (rc != SQLITE_OK) throw SqlFailure(rc, sqlite3_errmsg(db_));
    db_ = nullptr;
  }

  void exec(const char* sql) const {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
      sqlite3_free(error);
      throw SqlFailure(rc, message);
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
    if (rc != SQLITE_OK) throw SqlFailure(rc, sqlite3_errmsg(db.get()));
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
    throw SqlFailure(rc, sqlite3_errmsg(sqlite3_db_handle(stmt_)));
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

std::int64_t queryInt(const Connection& db, const char* sql) {
  const Statement stmt(db, sql);
  if (!stmt.step()) throw SqlFailure(SQLITE_ERROR, std::string("no result from ") + sql);
  return sqlite3_column_int64(stmt.get(), 0);
}

const char* storageTypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real number";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "null";
  }
}

struct LoadedValue {
  KeyId id;
  int intValue = 0;
  float floatValue = 0.0f;
};

// Reads a save without changing anything on disk (a read-only connection neither rolls back a
// journal nor checkpoints a WAL, which matters when the file is someone else's). Returns the
// reason the file cannot be used as our save, or nullopt with `out` holding its values. Throws
// std::runtime_error when the file is merely busy in another program: that is no reason to set
// it aside.
std::optional<std::string> inspect(const fs::path& path, const KeyTable& keys,
                                   std::vector<LoadedValue>& out) {
  Connection db;
  try {
    db = Connection(path, SQLITE_OPEN_READONLY);
  } catch (const SqlFailure& e) {
    return std::string("cannot be opened: ") + e.what();
  }
  sqlite3_busy_timeout(db.get(), 2000);
  try {
    const std::int64_t appId = queryInt(db, "PRAGMA application_id");
    if (appId != SqliteStore::kApplicationId) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08llx",
                    static_cast<unsigned long long>(static_cast<std::uint32_t>(appId)));
      return std::string("not a save of this game: application id ") + hex;
    }
    const std::int64_t version = queryInt(db, "PRAGMA user_version");
    if (version != SqliteStore::kFormatVersion) {
      return "unknown save format version " + std::to_string(version);
    }
    {
      const Statement check(db, "PRAGMA quick_check");
      if (check.step()) {
        const auto* text = sqlite3_column_text(check.get(), 0);
        const std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        if (result != "ok") return "damaged database: " + result;
      }
    }
    {
      const Statement columns(db, "PRAGMA table_info(prefs)");
      int count = 0;
      bool layoutOk = true;
      while (columns.step()) {
        const auto* rawName = sqlite3_column_text(columns.get(), 1);
        const auto* rawType = sqlite3_column_text(columns.get(), 2);
        const std::string_view name = rawName ? reinterpret_cast<const char*>(rawName) : "";
        const std::string_view type = rawType ? reinterpret_cast<const char*>(rawType) : "";
        const bool primaryKey = sqlite3_column_int(columns.get(), 5) != 0;
        layoutOk = layoutOk && ((count == 0 && name == "key" && type == "TEXT" && primaryKey) ||
                                (count == 1 && name == "value" && type.empty() && !primaryKey));
        ++count;
      }
      if (count == 0) return std::string("no prefs table");
      if (count != 2 || !layoutOk) return std::string("the prefs table has an unexpected layout");
    }
    try {
      // The commit statement must compile against this table (a primary key on `key`, a table
      // rather than a view). Preparing it writes nothing.
      const Statement upsert(db, kUpsert);
    } catch (const SqlFailure& e) {
      return std::string("the prefs table has an unexpected layout: ") + e.what();
    }

    const Statement rows(db, kSelectAll);
    while (rows.step()) {
      sqlite3_stmt* row = rows.get();
      // A key we do not know (a later version of the game may have written it) stays as it is.
      if (sqlite3_column_type(row, 0) != SQLITE_TEXT) continue;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
      const std::string_view name(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
      const std::optional<KeyId> id = keys.find(name);
      if (!id) continue;

      const int stored = sqlite3_column_type(row, 1);
      LoadedValue value{*id};
      if (keys.info(*id).type == ValueType::Int) {
        if (stored != SQLITE_INTEGER) {
          return "key \"" + std::string(name) + "\" holds " + storageTypeName(stored) +
                 " instead of an integer";
        }
        const std::int64_t v = sqlite3_column_int64(row, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
          return "key \"" + std::string(name) + "\" holds " + std::to_string(v) +
                 ", out of range for an integer";
        }
        value.intValue = static_cast<int>(v);
      } else {
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
          value.floatValue = static_cast<float>(sqlite3_column_double(row, 1));
        } else if (stored == SQLITE_NULL) {
          value.floatValue = std::numeric_limits<float>::quiet_NaN();
        } else {
          return "key \"" + std::string(name) + "\" holds " + storageTypeName(stored) +
                 " instead of a number";
        }
      }
      out.push_back(value);
    }
  } catch (const SqlFailure& e) {
    if (e.primary() == SQLITE_BUSY || e.primary() == SQLITE_LOCKED) {
      throw std::runtime_error("the save " + quoted(path) +
                               " is locked by another program: " + e.what());
    }
    if (e.primary() == SQLITE_NOTADB) return std::string("not an SQLite database");
    return std::string("cannot be read: ") + e.what();
  }
  return std::nullopt;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
  return text;
}

void moveFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    throw std::runtime_error("cannot move the unusable save " + quoted(from) + " to " + quoted(to) +
                             ": " + ec.message());
  }
}

// Renames the save and its sidecar files to a free "<save>.damaged-<time>[-n]" name.
fs::path setAside(const fs::path& path) {
  const std::string base = path.string() + ".damaged-" + utcStamp();
  fs::path target;
  for (int n = 1;; ++n) {
    target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool taken = present(target);
    for (std::string_view sidecar : kSidecars)
      taken = taken || present(withSuffix(target, sidecar));
    if (!taken) break;
  }
  if (present(path)) moveFile(path, target);
  for (std::string_view sidecar : kSidecars) {
    if (present(withSuffix(path, sidecar)))
      moveFile(withSuffix(path, sidecar), withSuffix(target, sidecar));
  }
  return target;
}

// Builds an empty save beside the real path and renames it into place, so that a game killed
// while creating its first save leaves either no save or a complete empty one.
void createEmptySave(const fs::path& path) {
  const fs::path temp = withSuffix(path, ".new");
  // Leftovers of an earlier creation that was interrupted: ours, and never a save.
  std::error_code ec;
  fs::remove(temp, ec);
  for (std::string_view sidecar : kSidecars)
    fs::remove(withSuffix(temp, sidecar), ec);

  try {
    Connection db(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    const std::string schema =
        "BEGIN; PRAGMA application_id = " + std::to_string(SqliteStore::kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(SqliteStore::kFormatVersion) + "; " +
        kCreateSchema + "; COMMIT;";
    db.exec(schema.c_str());
    db.close();
  } catch (const SqlFailure& e) {
    throw std::runtime_error("cannot create the save " + quoted(temp) + ": " + e.what());
  }
  fs::rename(temp, path, ec);
  if (ec) {
    throw std::runtime_error("cannot move the new save " + quoted(temp) + " to " + quoted(path) +
                             ": " + ec.message());
  }
}

// An exclusive advisory lock on "<save>.lock", held as long as the object lives. flock locks
// belong to the open file description, so a second store on the same save conflicts whether it
// is in another process or this one. The lock file itself is never removed: removing it would
// let two games lock two different files of the same name.
class LockFile {
 public:
  LockFile(const fs::path& lockPath, const fs::path& savePath) {
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      throw std::runtime_error("cannot create the lock file " + quoted(lockPath) + " of the save " +
                               quoted(savePath) + ": " + std::strerror(errno));
    }
    int rc;
    do {
      rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const int error = errno;
      ::close(fd_);
      if (error == EWOULDBLOCK) {
        throw StoreInUseError("the save " + quoted(savePath) +
                              " is in use by another running game; close that game first");
      }
      throw std::runtime_error("cannot lock the save " + quoted(savePath) + " (" +
                               quoted(lockPath) + "): " + std::strerror(error));
    }
  }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile() { ::close(fd_); }

 private:
  int fd_ = -1;
};

}  // namespace

// Member order matters: statements are finalized before the connection closes, and the lock is
// released last.
struct SqliteStore::Impl {
  explicit Impl(const fs::path& path) : lock(withSuffix(path, ".lock"), path) {}

  LockFile lock;
  Connection db;
  Statement begin;
  Statement upsert;
  Statement end;
  Statement rollback;
};

SqliteStore::SqliteStore(const KeyTable& keys, const std::filesystem::path& where) : Store(keys) {
  // Always absolute: SQLite would read a relative name starting with "file:" as a URI.
  const fs::path path = fs::absolute(where);
  report_.path = path;
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      throw std::runtime_error("cannot create the folder " + quoted(path.parent_path()) +
                               " for the save: " + ec.message());
    }
  }
  impl_ = std::make_unique<Impl>(path);

  const bool exists = present(path);
  bool sidecars = false;
  for (std::string_view sidecar : kSidecars)
    sidecars = sidecars || present(withSuffix(path, sidecar));

  std::vector<LoadedValue> loaded;
  std::optional<std::string> problem;
  if (exists) {
    problem = inspect(path, keys, loaded);
  } else if (sidecars) {
    // A journal without its database could be replayed into the new one; keep it out of the way.
    problem = "journal files without their save";
  }

  if (problem) {
    loaded.clear();
    report_.outcome = OpenReport::Outcome::SetAside;
    report_.reason = *problem;
    report_.setAsidePath = setAside(path);
    std::cerr << "gearyard: the save " << quoted(path) << " cannot be used (" << *problem
              << "); it was moved to " << quoted(report_.setAsidePath)
              << " and the game starts from defaults\n";
    createEmptySave(path);
  } else if (!exists) {
    report_.outcome = OpenReport::Outcome::OpenedFresh;
    createEmptySave(path);
  } else {
    report_.outcome = OpenReport::Outcome::OpenedExisting;
  }

  for (const LoadedValue& value : loaded) {
    if (keys.info(value.id).type == ValueType::Int) {
      restoreInt(value.id, value.intValue);
    } else {
      restoreFloat(value.id, value.floatValue);
    }
  }

  try {
    Impl& s = *impl_;
    s.db = Connection(path, SQLITE_OPEN_READWRITE);
    s.db.exec("PRAGMA journal_mode=WAL");
    // WAL with synchronous=NORMAL: a commit is in the operating system's hands when COMMIT
    // returns, so a killed or crashed game loses nothing it committed, and the file is always
    // consistent. Only a power cut or kernel crash can drop the last commits (the WAL is synced
    // at checkpoints, not at every commit). Syncing at every frame (FULL) would cost a flash
    // write barrier 60 times a second for that rare case; losing a few seconds of progress on
    // power loss is the better trade for a phone game.
    s.db.exec("PRAGMA synchronous=NORMAL");
    s.begin = Statement(s.db, "BEGIN");
    s.upsert = Statement(s.db, kUpsert);
    s.end = Statement(s.db, "COMMIT");
    s.rollback = Statement(s.db, "ROLLBACK");
  } catch (const SqlFailure& e) {
    throw std::runtime_error("cannot open the save " + quoted(path) + " for writing: " + e.what());
  }
}

SqliteStore::~SqliteStore() {
  try {
    commit();
  } catch (...) {
    // Nothing sensible to do while closing; commit() has reported the failure already.
  }
}

void SqliteStore::commit() {
  if (pendingKeys().empty()) return;
  Impl& s = *impl_;
  sqlite3_stmt* upsert = s.upsert.get();

  int rc = s.begin.run();
  for (std::size_t i = 0; rc == SQLITE_DONE && i < pendingKeys().size(); ++i) {
    const KeyId id = pendingKeys()[i];
    const KeyInfo& info = keys().info(id);
    sqlite3_bind_text(upsert, 1, info.name.data(), static_cast<int>(info.name.size()),
                      SQLITE_STATIC);
    if (info.type == ValueType::Int) {
      sqlite3_bind_int(upsert, 2, getInt(id));
    } else {
      sqlite3_bind_double(upsert, 2, static_cast<double>(getFloat(id)));
    }
    rc = s.upsert.run();
  }
  if (rc == SQLITE_DONE) rc = s.end.run();

  if (rc != SQLITE_DONE) {
    const std::string message = sqlite3_errmsg(s.db.get());
    if (sqlite3_get_autocommit(s.db.get()) == 0) s.rollback.run();
    if (!commitFailing_) {
      std::cerr << "gearyard: could not write the save " << quoted(report_.path) << " (" << message
                << "); will try again every frame\n";
    }
    commitFailing_ = true;
    return;
  }
  commitFailing_ = false;
  clearPending();
}

}  // namespace gy::prefs
