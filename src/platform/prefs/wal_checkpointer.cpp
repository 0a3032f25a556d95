/*
 * Runs the checkpoints on a worker thread that sleeps until one of two flags, both guarded by the
 * same mutex, tells it to work or to stop.
 */
#include "platform/prefs/wal_checkpointer.hpp"

#include "platform/prefs/wal_checkpoint.hpp"

namespace gy::prefs {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& save)
    : db_(wal::openForCheckpoints(save)), thread_([this] { run(); }) {}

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
    // Cleared before the checkpoint, so a request made while it runs leads to another pass;
    // requests that pile up meanwhile merge into one.
    requested_ = false;
    lock.unlock();
    wal::checkpoint(db_);
    lock.lock();
  }
}

}  // namespace gy::prefs
