/*
 * Checks which save path defaultSavePath() builds from HOME and XDG_DATA_HOME. A guard object
 * swaps a variable for one scope; the test pins HOME, then sets XDG_DATA_HOME anew for each row.
 */
#include "platform/prefs/save_path.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace gy::prefs {
namespace {

// Sets or unsets an environment variable for the scope, then restores it.
class EnvOverride {
 public:
  EnvOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before the change below, since setenv or unsetenv may invalidate the pointer from
    // getenv. A variable that was unset leaves old_ empty, and the destructor then unsets it
    // again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  ~EnvOverride() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Kept as a bare pointer, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultSavePath, FollowsTheDataFolderConvention) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/user", "/data/user/gearyard/save.db"},
      {std::nullopt, "/home/ann/.local/share/gearyard/save.db"},
      {"", "/home/ann/.local/share/gearyard/save.db"},
      {"relative/data", "/home/ann/.local/share/gearyard/save.db"},
  };
  const EnvOverride home("HOME", "/home/ann");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    const EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(defaultSavePath(), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace gy::prefs
