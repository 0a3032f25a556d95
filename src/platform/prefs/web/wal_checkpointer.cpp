// The save's write-ahead log in a browser tab, which has no second thread: a checkpoint runs
// when asked, between frames' commits. The log is in memory there (the page copies the folder
// to IndexedDB), so a checkpoint costs no flash write barrier.

#include "platform/prefs/wal_checkpointer.hpp"

#include "platform/prefs/wal_checkpoint.hpp"

namespace gy::prefs {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& save)
    : db_(wal::openForCheckpoints(save)) {}

WalCheckpointer::~WalCheckpointer() = default;

void WalCheckpointer::request() {
  wal::checkpoint(db_);
}

void WalCheckpointer::run() {}

}  // namespace gy::prefs
