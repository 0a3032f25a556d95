#pragma once
// Where the renderer draws when not into a window: an offscreen target, and its pixels written
// as a picture. Needs a current OpenGL context (the desktop's window makes one).

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace gy::render {

// An offscreen colour and depth target of a fixed size, for screenshots and benchmarks.
class OffscreenTarget {
 public:
  explicit OffscreenTarget(glm::ivec2 size);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  glm::ivec2 size() const { return size_; }
  void bind() const;  // draws go here until another framebuffer is bound
  // RGBA rows, top row first (as image files want them).
  std::vector<std::uint8_t> readPixels() const;

 private:
  glm::ivec2 size_;
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
};

// Writes RGBA rows (top first) as a PNG; throws std::runtime_error naming the file on failure.
void writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba);

}  // namespace gy::render
