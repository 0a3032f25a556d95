#pragma once
// One game per save, whatever name it is reached by.
//
// Two locks, both flock(2) locks, which belong to an open file description: a second store in
// this process conflicts just as another process does.
//   1. "<save>.lock" beside the save, held for the store's life: it keeps two games from creating
//      or replacing the save at the same name at the same time.
//   2. The save file itself, by identity (device and inode): a symlink or a hard link to the save
//      reaches the same file, and deleting "<save>.lock" does not free it.
// Once a store has opened, neither lock file is ever removed; a store refused at its opening (the
// save's name is a folder) removes the "<save>.lock" it made itself, so a refusal leaves nothing
// behind. flock and SQLite's own fcntl locks do not interact.

#include <sys/types.h>

#include <filesystem>

namespace gy::prefs {

class SaveLock {
 public:
  // Takes lock 1. Throws StoreInUseError if another game holds it, std::runtime_error otherwise.
  explicit SaveLock(const std::filesystem::path& save);
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();

  // Takes lock 2 on the file now at the save's path (a regular file). Throws StoreInUseError if
  // another game holds that file.
  void holdFile();
  // Lets go of lock 2 (the file was set aside). No SQLite connection may be open on that file:
  // closing any descriptor of a file drops every fcntl lock this process holds on it.
  void releaseFile();
  // The store opened: "<save>.lock" stays, even if this lock made it.
  void keep() { kept_ = true; }

 private:
  std::filesystem::path save_;
  std::filesystem::path guard_;
  int guardFd_ = -1;
  bool created_ = false;
  bool kept_ = false;
  int fileFd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace gy::prefs
