#include "render/offscreen.hpp"

#include <algorithm>
#include <stdexcept>

#include "render/gl.hpp"

// Debian's libstb holds the implementations; only the declarations are wanted here.
#include <stb/stb_image_write.h>

namespace gy::render {

OffscreenTarget::OffscreenTarget(glm::ivec2 size) : size_(size) {
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("no offscreen target of " + std::to_string(size.x) + " x " +
                             std::to_string(size.y));
}

OffscreenTarget::~OffscreenTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

std::vector<std::uint8_t> OffscreenTarget::readPixels() const {
  const auto w = static_cast<std::size_t>(size_.x), h = static_cast<std::size_t>(size_.y);
  std::vector<std::uint8_t> bottomUp(w * h * 4), rows(w * h * 4);
  bind();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  for (std::size_t y = 0; y < h; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                rows.begin() + static_cast<std::ptrdiff_t>(y * w * 4));
  return rows;
}

void writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba) {
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4))
    throw std::runtime_error("cannot write the picture " + path);
}

}  // namespace gy::render
