/*
 * Works out the save's path from the environment, falling back to the account's password entry,
 * and creates nothing on disk.
 */
#include "platform/prefs/save_path.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace gy::prefs {

std::filesystem::path defaultSavePath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr) {
    const std::filesystem::path base(xdg);
    // An empty or relative value fails this test and falls through to the home directory.
    if (base.is_absolute()) return base / "gearyard" / "save.db";
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr) home = env;
  // An empty HOME is treated like an unset one.
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
      home = pw->pw_dir;
    }
  }
  if (home.empty()) {
    throw std::runtime_error("cannot place the save: neither XDG_DATA_HOME nor HOME is set");
  }
  return std::filesystem::path(home) / ".local" / "share" / "gearyard" / "save.db";
}

}  // namespace gy::prefs
