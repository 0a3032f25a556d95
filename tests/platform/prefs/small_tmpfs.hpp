#pragma once
// Runs a piece of a test on a small tmpfs of its own, to meet a full disk or a read-only
// filesystem for real. The body runs in a child process, in a private mount namespace (a user
// namespace too when not root), so the mount is seen by nobody else and goes with the child.
// GoogleTest assertions in the body print as usual; the child's verdict comes back as its exit
// code.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

namespace gy::testing {

enum class TmpfsRun { Passed, Failed, CannotMount };

namespace detail {

inline bool writeProc(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

inline bool enterPrivateMounts() {
  if (::geteuid() == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const auto uid = ::getuid();
    const auto gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!writeProc("/proc/self/setgroups", "deny") ||
        !writeProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace detail

// Mounts a tmpfs of `kilobytes` on `where` (an empty folder) in a child and runs `body` there.
inline TmpfsRun onSmallTmpfs(const std::filesystem::path& where, int kilobytes,
                             const std::function<void(const std::filesystem::path&)>& body) {
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = ::fork();
  if (child < 0) return TmpfsRun::CannotMount;
  if (child == 0) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    if (!detail::enterPrivateMounts() ||
        ::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      ::_exit(77);
    }
    try {
      body(where);
    } catch (const std::exception& e) {
      std::cerr << "unexpected exception: " << e.what() << "\n";
      ::_exit(2);
    }
    std::cout.flush();
    std::cerr.flush();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return TmpfsRun::Failed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return TmpfsRun::CannotMount;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TmpfsRun::Passed : TmpfsRun::Failed;
}

// Makes the tmpfs mounted on `where` read-only (inside the body of onSmallTmpfs).
inline bool remountReadOnly(const std::filesystem::path& where) {
  return ::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                 nullptr) == 0;
}

}  // namespace gy::testing
