#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/prefs/store.hpp"

namespace gy::prefs {

// What opening a save found.
struct OpenReport {
  enum class Outcome : std::uint8_t {
    OpenedFresh,     // there was no save: a new, empty one was created
    OpenedExisting,  // the save was read
    SetAside,        // the file was unusable: moved to setAsidePath, a new empty save was created
  };
  Outcome outcome = Outcome::OpenedFresh;
  std::filesystem::path path;
  std::filesystem::path setAsidePath;  // empty unless SetAside
  std::string reason;                  // why the file was set aside; empty otherwise
};

// Another running game holds the save. The file is left exactly as it is.
class StoreInUseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store the game plays on: an SQLite database in WAL mode, read whole into memory on open,
// written once per frame by commit() in one transaction.
//
// Opening creates the folder if needed and takes an exclusive lock on "<save>.lock" for the
// store's life; if another game holds it, the constructor throws StoreInUseError. A file that is
// not a readable save of this game (not SQLite, another program's database, a key stored under
// the wrong type, unreadable) is never deleted or overwritten: it is renamed to
// "<save>.damaged-<UTC time>" (plus "-2", "-3"... if taken), together with its -wal, -shm and
// -journal files, a message naming both paths goes to stderr, and a new empty save takes its
// place. Keys in the file that the KeyTable does not know are kept untouched.
//
// Other failures (the folder cannot be created, the lock cannot be taken, the database is busy in
// another program) throw std::runtime_error naming the save.
class SqliteStore final : public Store {
 public:
  static constexpr std::int32_t kApplicationId = 0x47595244;  // "GYRD" in the database header
  static constexpr int kFormatVersion = 1;                    // the database's user_version

  // A relative path is taken relative to the working directory, and reported absolute.
  SqliteStore(const KeyTable& keys, const std::filesystem::path& path);
  // Commits what is still pending, then closes the database and releases the lock.
  ~SqliteStore() override;

  // Writes the pending keys in one transaction. If the write fails (disk full, I/O error), the
  // transaction is rolled back, the keys stay pending for the next frame, and the first failure
  // of a run of them is reported on stderr.
  void commit() override;

  const OpenReport& openReport() const { return report_; }
  const std::filesystem::path& path() const { return report_.path; }

 private:
  struct Impl;
  OpenReport report_;
  std::unique_ptr<Impl> impl_;
  bool commitFailing_ = false;
};

}  // namespace gy::prefs
