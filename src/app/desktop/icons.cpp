#include "app/desktop/icons.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "app/desktop/gl_window.hpp"
#include "app/selector.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"
#include "render/gl.hpp"
#include "render/offscreen.hpp"
#include "render/scene_renderer.hpp"

namespace gy {

namespace {

// Drawn this large, then shrunk to each size: the edges come out smooth at 32 px too.
constexpr int kDrawn = 1024;
// The truck from its front left, above: far enough to show the floor round it.
constexpr glm::vec3 kCameraFromTruck{-5.5f, 7.0f, -7.5f};
constexpr float kFieldOfView = 38.0f;  // degrees, for the rounded icons
// A maskable icon keeps what matters in its middle four fifths: the same view, a wider lens.
constexpr float kSafeZone = 0.8f;
constexpr float kCornerRadius = 0.2f;

}  // namespace

const std::vector<IconFile>& iconFiles() {
  static const std::vector<IconFile> files{
      {"icon-192.png", 192, true, false},          {"icon-512.png", 512, true, false},
      {"maskable-192.png", 192, false, true},      {"maskable-512.png", 512, false, true},
      {"apple-touch-icon.png", 180, false, false}, {"favicon-32.png", 32, true, false},
  };
  return files;
}

Rgba shrink(const Rgba& from, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0 || size.x > from.size.x || size.y > from.size.y)
    throw std::invalid_argument("a picture shrinks only to a smaller, non-empty size");
  Rgba to{size, std::vector<std::uint8_t>(std::size_t(size.x) * std::size_t(size.y) * 4)};
  const double sx = double(from.size.x) / size.x, sy = double(from.size.y) / size.y;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      // The source rectangle [x0, x1) x [y0, y1), each source pixel weighted by its overlap.
      const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      for (int v = int(y0); v < int(std::ceil(y1)); ++v)
        for (int u = int(x0); u < int(std::ceil(x1)); ++u) {
          const double w = (std::min(x1, u + 1.0) - std::max(x0, double(u))) *
                           (std::min(y1, v + 1.0) - std::max(y0, double(v)));
          const std::uint8_t* p = &from.px[(std::size_t(v) * std::size_t(from.size.x) + u) * 4];
          const double alpha = w * p[3];
          r += alpha * p[0];
          g += alpha * p[1];
          b += alpha * p[2];
          a += alpha;
          area += w;
        }
      std::uint8_t* q = &to.px[(std::size_t(y) * std::size_t(size.x) + x) * 4];
      if (a > 0) {
        q[0] = std::uint8_t(std::lround(r / a));
        q[1] = std::uint8_t(std::lround(g / a));
        q[2] = std::uint8_t(std::lround(b / a));
      }
      q[3] = std::uint8_t(std::lround(a / area));
    }
  return to;
}

Rgba roundCorners(Rgba picture, float radius) {
  const glm::vec2 size(picture.size);
  const float r = radius * size.x;
  constexpr int kSamples = 4;  // per side, for the edge's coverage
  for (int y = 0; y < picture.size.y; ++y)
    for (int x = 0; x < picture.size.x; ++x) {
      int inside = 0;
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i) {
          const glm::vec2 p(x + (i + 0.5f) / kSamples, y + (j + 0.5f) / kSamples);
          // The nearest point of the inner rectangle the corners' circles are centred on.
          const glm::vec2 centre = glm::clamp(p, glm::vec2(r), size - r);
          if (glm::length(p - centre) <= r) ++inside;
        }
      std::uint8_t& a = picture.px[(std::size_t(y) * std::size_t(picture.size.x) + x) * 4 + 3];
      a = std::uint8_t(a * inside / (kSamples * kSamples));
    }
  return picture;
}

namespace {

Rgba drawView(render::SceneRenderer& renderer, const Scene& scene) {
  render::OffscreenTarget target({kDrawn, kDrawn});
  target.bind();
  glViewport(0, 0, kDrawn, kDrawn);
  render::FrameStats stats;
  renderer.draw(scene, {kDrawn, kDrawn}, stats);
  Rgba picture{{kDrawn, kDrawn}, target.readPixels()};
  for (std::size_t i = 3; i < picture.px.size(); i += 4)
    picture.px[i] = 255;  // the world is opaque wherever the target kept no alpha
  return picture;
}

}  // namespace

int writeIcons(const IconOptions& options, std::ostream& out, std::ostream& err) {
  try {
    std::error_code made;
    std::filesystem::create_directories(options.dir, made);
    if (made)
      throw std::runtime_error("cannot make the folder " + options.dir.string() + ": " +
                               made.message());
    desktop::GlWindow window(desktop::WindowOptions{"Gearyard", {64, 64}, false, false});
    render::SceneRenderer renderer;
    prefs::MemoryStore store(keyTable());
    auto scene =
        loadWorld(options.scene.value_or(defaultSceneFile()), store, glm::vec2(kDrawn, kDrawn));
    for (int i = 0; i < 60; ++i)
      scene->runFrame(1.0f / 60.0f);  // the staff and the line settle into their first poses

    Camera* camera = Camera::main(*scene);
    if (!camera) throw std::runtime_error("the scene has no main camera to draw the icons with");
    const Node& truck = nodeOf(resolveSelector(*scene, "#towtruck"));
    const glm::vec3 target = truck.position() + glm::vec3(0.0f, 0.8f, 0.0f);
    Node& eye = camera->node();
    eye.setPosition(target + kCameraFromTruck);
    eye.setRotation(lookRotation(target - eye.position()));

    camera->fieldOfView = kFieldOfView;
    const Rgba tight = drawView(renderer, *scene);
    const float half = glm::radians(kFieldOfView) * 0.5f;
    camera->fieldOfView = glm::degrees(2.0f * std::atan(std::tan(half) / kSafeZone));
    const Rgba wide = drawView(renderer, *scene);

    for (const IconFile& f : iconFiles()) {
      Rgba icon = shrink(f.maskable ? wide : tight, {f.size, f.size});
      if (f.rounded) icon = roundCorners(std::move(icon), kCornerRadius);
      render::writePng((options.dir / f.name).string(), icon.size, icon.px);
      out << "gearyard: wrote " << (options.dir / f.name).string() << " (" << f.size << " x "
          << f.size << ")\n";
    }
    return 0;
  } catch (const std::exception& e) {
    err << "gearyard icons: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace gy
