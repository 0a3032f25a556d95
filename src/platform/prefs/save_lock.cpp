#include "platform/prefs/save_lock.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/prefs/sqlite_store.hpp"

namespace gy::prefs {

namespace {

std::string quoted(const std::filesystem::path& path) {
  return '"' + path.string() + '"';
}

// Saves held by stores of this process. A second store on one of them is refused before it
// opens the file: closing its descriptor afterwards would drop the first store's SQLite locks.
// A forked child is another process with no stores of its own: it starts with none.
struct HeldFiles {
  HeldFiles() {
    ::pthread_atfork([] { heldFiles().mutex.lock(); }, [] { heldFiles().mutex.unlock(); },
                     [] {
                       heldFiles().files.clear();
                       heldFiles().mutex.unlock();
                     });
  }
  static HeldFiles& heldFiles() {
    static HeldFiles held;
    return held;
  }
  std::mutex mutex;
  std::set<std::pair<dev_t, ino_t>> files;
};

[[noreturn]] void throwInUse(const std::filesystem::path& save) {
  throw StoreInUseError("the save " + quoted(save) +
                        " is in use by another running game; close that game first");
}

// True when the lock was taken, false when someone else holds it.
bool tryLock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  throw StoreFaultError("cannot lock the save: " + std::string(std::strerror(errno)));
}

// Locks `fd` for `save`, or closes it and throws: in use when another game holds the lock.
void lockOrRefuse(int fd, const std::filesystem::path& save) {
  bool locked = false;
  try {
    locked = tryLock(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (!locked) {
    ::close(fd);
    throwInUse(save);
  }
}

}  // namespace

SaveLock::SaveLock(const std::filesystem::path& save) : save_(save), guard_(save) {
  guard_ += ".lock";
  // A refused store removes the lock file it made (see the destructor). A game that opened that
  // file just before is left holding a lock on a file no longer at the name: it checks, and takes
  // the one there now.
  for (int attempt = 0; attempt < 8; ++attempt) {
    created_ = false;
    int fd = ::open(guard_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      created_ = true;
    } else if (errno == EEXIST) {
      fd = ::open(guard_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0 && errno == ENOENT) continue;  // removed between the two opens
    }
    if (fd < 0) {
      throw StoreFaultError("cannot create the lock file " + quoted(guard_) + " of the save " +
                            quoted(save) + ": " + std::strerror(errno));
    }
    lockOrRefuse(fd, save);
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::stat(guard_.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      guardFd_ = fd;
      return;
    }
    ::close(fd);
  }
  throw StoreFaultError("the lock file " + quoted(guard_) + " of the save " + quoted(save) +
                        " keeps being replaced");
}

SaveLock::~SaveLock() {
  releaseFile();
  // Still locked here: a game that opens the file meanwhile finds it gone from the name once it
  // has the lock, and starts again.
  if (created_ && !kept_) ::unlink(guard_.c_str());
  ::close(guardFd_);
}

void SaveLock::holdFile() {
  releaseFile();
  // The file at the path can be swapped between opening and locking it; a few tries settle it.
  for (int attempt = 0; attempt < 8; ++attempt) {
    struct stat named {};
    if (::stat(save_.c_str(), &named) != 0) {
      throw StoreFaultError("cannot read the save " + quoted(save_) + ": " + std::strerror(errno));
    }
    HeldFiles& held = HeldFiles::heldFiles();
    {
      const std::lock_guard<std::mutex> guard(held.mutex);
      if (held.files.count({named.st_dev, named.st_ino}) != 0) throwInUse(save_);
    }
    // O_NONBLOCK: should a FIFO have taken the file's place, opening it must not wait.
    const int fd = ::open(save_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      throw StoreFaultError("cannot read the save " + quoted(save_) + ": " + std::strerror(errno));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    lockOrRefuse(fd, save_);
    const std::lock_guard<std::mutex> guard(held.mutex);
    if (!held.files.insert({opened.st_dev, opened.st_ino}).second) {
      ::close(fd);
      throwInUse(save_);
    }
    fileFd_ = fd;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    return;
  }
  throw StoreFaultError("the save " + quoted(save_) + " keeps being replaced while it is opened");
}

void SaveLock::releaseFile() {
  if (fileFd_ < 0) return;
  {
    HeldFiles& held = HeldFiles::heldFiles();
    const std::lock_guard<std::mutex> guard(held.mutex);
    held.files.erase({device_, inode_});
  }
  ::close(fileFd_);
  fileFd_ = -1;
}

}  // namespace gy::prefs
