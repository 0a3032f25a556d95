#include "platform/prefs/sqlite_store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/prefs/save_lock.hpp"
#include "platform/prefs/sqlite_db.hpp"
#include "platform/prefs/wal_checkpointer.hpp"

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

using sqlite::Connection;
using sqlite::queryInt;
using sqlite::Statement;
using SqlFailure = sqlite::Failure;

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

// Whether SQLite failed because of what is in the file (damage) rather than because the machine
// would not let it read (a fault). Damage sets the file aside; a fault leaves it where it is, so
// when unsure it is a fault.
bool isDamage(const SqlFailure& e) {
  switch (e.primary()) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // a schema or a statement in the file that does not compile
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
    case SQLITE_SCHEMA:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void throwFault(const fs::path& path, const std::string& what,
                             const std::string& why) {
  throw StoreFaultError("the save " + quoted(path) + " " + what + ": " + why +
                        "; it was left as it is");
}

// The same for a failed SQLite call, with a hint at the usual cause.
[[noreturn]] void throwFault(const fs::path& path, const std::string& what, const SqlFailure& e) {
  std::string why = e.what();
  switch (e.primary()) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
      why += " (is the disk full or failing?)";
      break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      why += " (may this account write to the save and its folder?)";
      break;
    default:
      break;
  }
  throwFault(path, what, why);
}

// What reading a save found.
struct Verdict {
  enum class Kind : std::uint8_t { Usable, Damaged, HotJournal };
  Kind kind = Kind::Usable;
  std::string reason;  // why the file is damaged
};

Verdict damaged(std::string reason) {
  return {Verdict::Kind::Damaged, std::move(reason)};
}

// Reads a save without changing anything on disk (a read-only connection neither rolls back a
// journal nor checkpoints a WAL, which matters when the file is someone else's). Returns whether
// the file is usable as our save, with `out` holding its values, damaged (and why), or left with
// an unfinished rollback journal. Throws StoreFaultError when the machine would not let it be
// read, busy in another program included: none of those is a reason to set it aside.
Verdict inspect(const fs::path& path, const KeyTable& keys, std::vector<LoadedValue>& out) {
  Connection db;
  try {
    db = Connection(path, SQLITE_OPEN_READONLY);
  } catch (const SqlFailure& e) {
    throwFault(path, "cannot be opened", e);
  }
  sqlite3_busy_timeout(db.get(), 2000);
  try {
    const std::int64_t appId = queryInt(db, "PRAGMA application_id");
    if (appId != SqliteStore::kApplicationId) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08llx",
                    static_cast<unsigned long long>(static_cast<std::uint32_t>(appId)));
      return damaged(std::string("not a save of this game: application id ") + hex);
    }
    const std::int64_t version = queryInt(db, "PRAGMA user_version");
    if (version != SqliteStore::kFormatVersion) {
      return damaged("unknown save format version " + std::to_string(version));
    }
    {
      // The full check: the quick one does not look at the order of the keys, and a key out of
      // order is one a lookup cannot find (its first write would then add a second row).
      const Statement check(db, "PRAGMA integrity_check(1)");
      if (check.step()) {
        const auto* text = sqlite3_column_text(check.get(), 0);
        const std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        if (result != "ok") {
          // A page the check could not read for a reason of the machine is no proof of damage.
          if (const std::size_t at = result.find("error code="); at != std::string::npos) {
            const int code = std::atoi(result.c_str() + at + 11);
            if (!isDamage(SqlFailure(code, result))) throw SqlFailure(code, result);
          }
          return damaged("damaged database: " + result);
        }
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
      if (count == 0) return damaged("no prefs table");
      if (count != 2 || !layoutOk) return damaged("the prefs table has an unexpected layout");
    }
    try {
      // The commit statement must compile against this table (a primary key on `key`, a table
      // rather than a view). Preparing it writes nothing.
      const Statement upsert(db, kUpsert);
    } catch (const SqlFailure& e) {
      if (!isDamage(e)) throw;
      return damaged(std::string("the prefs table has an unexpected layout: ") + e.what());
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
          return damaged("key \"" + std::string(name) + "\" holds " + storageTypeName(stored) +
                         " instead of an integer");
        }
        const std::int64_t v = sqlite3_column_int64(row, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
          return damaged("key \"" + std::string(name) + "\" holds " + std::to_string(v) +
                         ", out of range for an integer");
        }
        value.intValue = static_cast<int>(v);
      } else {
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
          value.floatValue = static_cast<float>(sqlite3_column_double(row, 1));
        } else if (stored == SQLITE_NULL) {
          value.floatValue = std::numeric_limits<float>::quiet_NaN();
        } else {
          return damaged("key \"" + std::string(name) + "\" holds " + storageTypeName(stored) +
                         " instead of a number");
        }
      }
      out.push_back(value);
    }
  } catch (const SqlFailure& e) {
    if (e.code() == SQLITE_READONLY_ROLLBACK) return {Verdict::Kind::HotJournal, {}};
    if (e.primary() == SQLITE_BUSY || e.primary() == SQLITE_LOCKED) {
      throwFault(path, "is locked by another program", e);
    }
    if (e.primary() == SQLITE_NOTADB) return damaged("not an SQLite database");
    if (isDamage(e)) return damaged(std::string("damaged database: ") + e.what());
    throwFault(path, "cannot be read", e);
  }
  return {};
}

// Whether the header of the file names it a save of ours (read directly: with a rollback journal
// pending, SQLite will not read it without rolling back first).
bool headerIsOurs(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char header[100] = {};
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (got != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) return false;
  const std::uint32_t appId = (std::uint32_t{header[68]} << 24) |
                              (std::uint32_t{header[69]} << 16) | (std::uint32_t{header[70]} << 8) |
                              std::uint32_t{header[71]};
  return appId == static_cast<std::uint32_t>(SqliteStore::kApplicationId);
}

// Finishes what a game or tool interrupted mid-transaction: the first read of a read-write
// connection rolls the journal back, leaving the save at its last committed state.
void rollBackJournal(const fs::path& path) {
  try {
    Connection db(path, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(db.get(), 2000);
    queryInt(db, "PRAGMA application_id");
    db.close();
  } catch (const SqlFailure& e) {
    throwFault(path, "has an unfinished journal that cannot be rolled back", e);
  }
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
    throw StoreFaultError("cannot move the unusable save " + quoted(from) + " to " + quoted(to) +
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
    throw StoreFaultError("cannot create the save " + quoted(temp) + ": " + e.what());
  }
  fs::rename(temp, path, ec);
  if (ec) {
    throw StoreFaultError("cannot move the new save " + quoted(temp) + " to " + quoted(path) +
                          ": " + ec.message());
  }
}

// The file a save path names: a symlink is followed to what it points to, so that the save is
// read, locked, set aside and replaced where it really is. Only the last component is resolved
// (the folders are taken as they are). Throws StoreFaultError for a symlink to nothing.
fs::path resolveSave(const fs::path& path) {
  fs::path file = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!fs::is_symlink(status)) return file;
    fs::path target = fs::read_symlink(file, ec);
    if (ec) throwFault(path, "cannot be followed", ec.message());
    file = target.is_absolute() ? target : file.parent_path() / target;
    if (!present(file)) break;
  }
  if (!fs::is_symlink(fs::symlink_status(file))) {
    throw StoreFaultError("the save " + quoted(path) + " is a symlink to " + quoted(file) +
                          ", which does not exist (is the drive it is on there?); it was left as "
                          "it is");
  }
  throwFault(path, "cannot be followed", "too many symlinks");
}

// Refuses what is at the save's path if it is not a regular file: a folder, a FIFO or a device
// is neither opened (a FIFO would block) nor renamed. False when there is nothing there.
bool checkIsFile(const fs::path& path, const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    throwFault(path, "cannot be read", std::strerror(errno));
  }
  if (S_ISREG(info.st_mode)) return true;
  const char* what = S_ISDIR(info.st_mode)    ? "a folder"
                     : S_ISFIFO(info.st_mode) ? "a named pipe"
                     : S_ISSOCK(info.st_mode) ? "a socket"
                                              : "a device";
  throw StoreFaultError("the save " + quoted(path) + " is " + what +
                        ", not a save file; move it out of the way or choose another save");
}

// Binds key `id` and its value in `store` to the upsert statement.
void bindUpsert(const Statement& upsert, const Store& store, KeyId id) {
  const KeyInfo& info = store.keys().info(id);
  sqlite3_stmt* stmt = upsert.get();
  sqlite3_bind_text(stmt, 1, info.name.data(), static_cast<int>(info.name.size()), SQLITE_STATIC);
  if (info.type == ValueType::Int) {
    sqlite3_bind_int(stmt, 2, store.getInt(id));
  } else {
    sqlite3_bind_double(stmt, 2, static_cast<double>(store.getFloat(id)));
  }
}

// Proves the save can be written: a trial write of every known key, rolled back, meets whatever a
// read-only file or folder, a trigger or a constraint would do to the real commits.
void checkWritable(const Connection& db, const Statement& upsert, const Store& store,
                   const fs::path& path) {
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    throwFault(path, "cannot be written", "the file is read-only");
  }
  try {
    db.exec("BEGIN IMMEDIATE");
    for (KeyId id = 0; id < store.keys().size(); ++id) {
      bindUpsert(upsert, store, id);
      if (upsert.run() != SQLITE_DONE) {
        throw SqlFailure(sqlite3_extended_errcode(db.get()), sqlite3_errmsg(db.get()));
      }
    }
    db.exec("ROLLBACK");
    // And one real write, which changes nothing: it meets a full disk now rather than in the
    // first frame, and the log's header is written and synced here, not in that frame's commit.
    sqlite::rewriteUserVersion(db);
  } catch (const SqlFailure& e) {
    if (sqlite3_get_autocommit(db.get()) == 0)
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throwFault(path, "cannot be written", e);
  }
}

// After each commit, with the number of pages now in the log: ask for a checkpoint once there
// are enough, and copy the log back right here only if the thread has fallen far behind.
int onWalCommit(void* checkpointer, sqlite3* db, const char* /*name*/, int pages) {
  if (pages >= SqliteStore::kWalPageLimit) {
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  } else if (pages >= SqliteStore::kCheckpointPages) {
    static_cast<WalCheckpointer*>(checkpointer)->request();
  }
  return SQLITE_OK;
}

}  // namespace

// Member order matters: statements are finalized before the connections close, and the lock is
// released last.
struct SqliteStore::Impl {
  explicit Impl(const fs::path& file) : lock(file) {}

  SaveLock lock;
  std::optional<WalCheckpointer> checkpointer;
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
      throw StoreFaultError("cannot create the folder " + quoted(path.parent_path()) +
                            " for the save: " + ec.message());
    }
  }
  const fs::path file = resolveSave(path);
  impl_ = std::make_unique<Impl>(file);
  Impl& s = *impl_;

  const bool exists = checkIsFile(path, file);
  bool sidecars = false;
  for (std::string_view sidecar : kSidecars)
    sidecars = sidecars || present(withSuffix(file, sidecar));

  std::vector<LoadedValue> loaded;
  Verdict verdict;
  if (exists) {
    s.lock.holdFile();
    verdict = inspect(file, keys, loaded);
    if (verdict.kind == Verdict::Kind::HotJournal) {
      if (headerIsOurs(file)) {
        rollBackJournal(file);
        loaded.clear();
        verdict = inspect(file, keys, loaded);
      }
      if (verdict.kind == Verdict::Kind::HotJournal) {
        verdict = damaged("not a save of this game, with an unfinished journal");
      }
    }
  } else if (sidecars) {
    // A journal without its database could be replayed into the new one; keep it out of the way.
    verdict = damaged("journal files without their save");
  }

  if (verdict.kind == Verdict::Kind::Damaged) {
    loaded.clear();
    report_.outcome = OpenReport::Outcome::SetAside;
    report_.reason = verdict.reason;
    s.lock.releaseFile();
    report_.setAsidePath = setAside(file);
    std::cerr << "gearyard: the save " << quoted(path) << " cannot be used (" << verdict.reason
              << "); it was moved to " << quoted(report_.setAsidePath)
              << " and the game starts from defaults\n";
    createEmptySave(file);
    s.lock.holdFile();
  } else if (!exists) {
    report_.outcome = OpenReport::Outcome::OpenedFresh;
    createEmptySave(file);
    s.lock.holdFile();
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
    s.db = Connection(file, SQLITE_OPEN_READWRITE);
    // Waits out a brief lock of another program (a backup tool reading the save) rather than
    // failing the frame's commit at once.
    sqlite3_busy_timeout(s.db.get(), kBusyTimeoutMs);
    s.db.exec("PRAGMA journal_mode=WAL");
    // WAL with synchronous=NORMAL: a commit is in the operating system's hands when COMMIT
    // returns, so a killed or crashed game loses nothing it committed, and the file is always
    // consistent. Only a power cut or kernel crash can drop the last commits (the WAL is synced
    // at checkpoints, not at every commit). Syncing at every frame (FULL) would cost a flash
    // write barrier 60 times a second for that rare case; losing a few seconds of progress on
    // power loss is the better trade for a phone game.
    s.db.exec("PRAGMA synchronous=NORMAL");
    // Checkpoints run on the checkpointer's thread, never in a commit (see onWalCommit). After a
    // checkpoint the log is reused from the top and cut back to this size.
    s.db.exec("PRAGMA wal_autocheckpoint=0");
    s.db.exec("PRAGMA journal_size_limit=4194304");
    s.begin = Statement(s.db, "BEGIN");
    s.upsert = Statement(s.db, kUpsert);
    s.end = Statement(s.db, "COMMIT");
    s.rollback = Statement(s.db, "ROLLBACK");
  } catch (const SqlFailure& e) {
    throwFault(path, "cannot be opened for writing", e);
  }
  checkWritable(s.db, s.upsert, *this, path);
  try {
    s.checkpointer.emplace(file);
  } catch (const SqlFailure& e) {
    throwFault(path, "cannot be opened for writing", e);
  }
  sqlite3_wal_hook(s.db.get(), onWalCommit, &*s.checkpointer);
  s.lock.keep();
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
  int rc = s.begin.run();
  for (std::size_t i = 0; rc == SQLITE_DONE && i < pendingKeys().size(); ++i) {
    bindUpsert(s.upsert, *this, pendingKeys()[i]);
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
    commitsFailed_ = true;
    return;
  }
  commitFailing_ = false;
  clearPending();
}

}  // namespace gy::prefs
