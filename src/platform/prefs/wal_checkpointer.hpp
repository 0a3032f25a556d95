#pragma once
// Copies the save's write-ahead log back into the database on a thread of its own, so that no
// frame's commit waits for it.
//
// A checkpoint syncs the log to disk before copying it, which takes milliseconds on a phone's
// flash; run inside a commit, that is a dropped frame. Here the frame thread only asks (request()
// costs a mutex and a notify); the thread checkpoints on its own connection. Checkpoints are
// passive: they never take the write lock, so the frame's commit never waits for one either.
// Once the log is fully copied, the thread starts it again from the top (see restartLog), which
// keeps it bounded. A checkpoint that fails (a full disk) is tried again at the next request: the
// log keeps every committed frame in the meantime.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/prefs/sqlite_db.hpp"

namespace gy::prefs {

class WalCheckpointer {
 public:
  // Opens its own connection to the save (throws sqlite::Failure) and starts the thread.
  explicit WalCheckpointer(const std::filesystem::path& save);
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;
  // Stops the thread (after the checkpoint under way, if any) and closes the connection.
  ~WalCheckpointer();

  // Asks for a checkpoint soon. Never blocks on a checkpoint in progress.
  void request();

 private:
  void run();

  sqlite::Connection db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace gy::prefs
