#pragma once
// A hidden window with a GL context for the renderer's tests, made once per test program, and an
// offscreen picture to draw into and read back.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/desktop/gl_window.hpp"
#include "render/offscreen.hpp"
#include "render/scene_renderer.hpp"

namespace gy::test {

inline desktop::GlWindow& glContext() {
  static desktop::GlWindow window(desktop::WindowOptions{"Gearyard tests", {64, 64}, false, false});
  return window;
}

// An RGBA picture read back from an offscreen target, top row first.
struct Picture {
  glm::ivec2 size;
  std::vector<std::uint8_t> rgba;
  glm::u8vec4 at(int x, int y) const {  // x from the left, y from the top
    const std::size_t i = (std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override { glContext(); }
};

// A scene renderer that lives through the test, and a picture of a scene it draws offscreen.
class SceneDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    renderer_ = std::make_unique<render::SceneRenderer>();
  }
  Picture draw(const Scene& scene, render::FrameStats* stats = nullptr,
               glm::ivec2 size = {64, 64}) {
    render::OffscreenTarget target(size);
    target.bind();
    glViewport(0, 0, size.x, size.y);
    render::FrameStats s;
    renderer_->draw(scene, size, s);
    if (stats) *stats = s;
    return {size, target.readPixels()};
  }
  std::unique_ptr<render::SceneRenderer> renderer_;
};

}  // namespace gy::test
