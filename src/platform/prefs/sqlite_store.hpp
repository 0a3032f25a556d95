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

// The machine would not let the save be read or written (an I/O error, a full disk, no
// permission, a read-only folder), or the save's path holds something that is not a file. The
// save is left where it is, as it is; the message names it. The game must not start on
// defaults over it: once the fault is fixed, the save is played on.
class StoreFaultError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store the game plays on: an SQLite database in WAL mode, read whole into memory on open,
// written once per frame by commit() in one transaction.
//
// Opening creates the folder if needed and locks the save for the store's life (see
// save_lock.hpp): another game on the same file, by whatever name, makes the constructor throw
// StoreInUseError. A symlink at the path is followed: the file it points to is the save.
//
// A file that is not a save of this game (not SQLite, another program's database, a key stored
// under the wrong type, a failed integrity check) is damage: it is never deleted or overwritten
// but renamed to "<save>.damaged-<UTC time>" (plus "-2", "-3"... if taken), together with its
// -wal, -shm and -journal files, a message naming both paths goes to stderr, and a new empty
// save takes its place. Keys in the file that the KeyTable does not know are kept untouched.
// A save left with an unfinished rollback journal is rolled back, as SQLite would, and played on.
//
// Anything else is a fault and throws StoreFaultError: an error while reading the save, a
// folder, FIFO or device at the path, a symlink to nothing, a save that cannot be written (a
// read-only file or folder, or writes a trigger or constraint rejects: a trial write at open,
// rolled back, checks this). The database being busy in another program throws the same.
//
// Frames: commit() appends the frame to the write-ahead log and returns once the operating
// system has it, so a killed game keeps every committed frame. The log is copied back into the
// database on a thread of its own (wal_checkpointer.hpp), never inside a commit.
class SqliteStore final : public Store {
 public:
  static constexpr std::int32_t kApplicationId = 0x47595244;  // "GYRD" in the database header
  static constexpr int kFormatVersion = 1;                    // the database's user_version
  // Pages in the write-ahead log at which the background thread copies it back (about 4 MB).
  static constexpr int kCheckpointPages = 1000;
  // Pages at which a commit copies the log back itself, should the thread fall behind (a game
  // committing with no gap between frames): the log stays near this size, unless another
  // program holds a read open on the save.
  static constexpr int kWalPageLimit = 4 * kCheckpointPages;
  // How long a commit waits for a lock another program holds before it gives up for this frame.
  static constexpr int kBusyTimeoutMs = 100;

  // A relative path is taken relative to the working directory, and reported absolute.
  SqliteStore(const KeyTable& keys, const std::filesystem::path& path);
  // Commits what is still pending, then closes the database and releases the lock.
  ~SqliteStore() override;

  // Writes the pending keys in one transaction. If the write fails (disk full, I/O error, a
  // trigger refuses), the transaction is rolled back, the keys stay pending for the next frame,
  // and the first failure of a run of them is reported on stderr.
  void commit() override;

  // Whether any commit of this store has failed. The game ends such a run with an error even if
  // later commits got through, so that a save that stopped being written is never missed.
  bool commitsFailed() const { return commitsFailed_; }

  const OpenReport& openReport() const { return report_; }
  const std::filesystem::path& path() const { return report_.path; }

 private:
  struct Impl;
  OpenReport report_;
  std::unique_ptr<Impl> impl_;
  bool commitFailing_ = false;
  bool commitsFailed_ = false;
};

}  // namespace gy::prefs
