#pragma once
// The debug log. Lines are kept so tests can read them; echoing to stderr is the program's choice.

#include <string>
#include <vector>

namespace gy {

class Log {
 public:
  void write(std::string line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  bool echo_ = false;
};

}  // namespace gy
