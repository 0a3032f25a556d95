#pragma once
// A node with a mesh and a PaintSurface, laid out by one frame, and the texels of the surface as
// a reader of its public mesh finds them: every texel whose centre lies in a paintable
// triangle's texture coordinates, with the point of the triangle there (so the tests check the
// layout the renderer draws, not the surface's own bookkeeping).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/paintkit.hpp"

namespace gy::test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct SurfaceTexel {
  std::uint32_t index;  // y * width + x
  glm::vec3 point;      // in the node's own space
  glm::vec3 normal;
};

inline std::vector<SurfaceTexel> surfaceTexels(const PaintSurface& s) {
  std::map<std::uint32_t, SurfaceTexel> found;
  const auto& v = s.vertices();
  const auto& ix = s.indices();
  const glm::vec2 size(s.size());
  for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
    const PaintVertex &a = v[ix[i]], &b = v[ix[i + 1]], &c = v[ix[i + 2]];
    if (a.paint.w <= 0.5f || b.paint.w <= 0.5f || c.paint.w <= 0.5f) continue;
    const glm::vec2 ta = a.uv * size, tb = b.uv * size, tc = c.uv * size;
    const glm::vec2 lo = glm::floor(glm::min(ta, glm::min(tb, tc)));
    const glm::vec2 hi = glm::ceil(glm::max(ta, glm::max(tb, tc)));
    const float area = (tb.x - ta.x) * (tc.y - ta.y) - (tc.x - ta.x) * (tb.y - ta.y);
    if (std::abs(area) < 1e-9f) continue;
    for (int y = int(lo.y); y < int(hi.y); ++y)
      for (int x = int(lo.x); x < int(hi.x); ++x) {
        const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
        const float wa = ((tb.x - p.x) * (tc.y - p.y) - (tc.x - p.x) * (tb.y - p.y)) / area;
        const float wb = ((tc.x - p.x) * (ta.y - p.y) - (ta.x - p.x) * (tc.y - p.y)) / area;
        const float wc = 1.0f - wa - wb;
        if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
        const auto index = std::uint32_t(y * s.size().x + x);
        const glm::vec3 n =
            glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        found[index] = {index, a.position * wa + b.position * wb + c.position * wc, n};
      }
  }
  std::vector<SurfaceTexel> out;
  for (const auto& [i, t] : found)
    out.push_back(t);
  return out;
}

inline glm::ivec3 rgbAt(const PaintSurface& s, std::uint32_t index) {
  const std::uint8_t* t = &s.rgba()[std::size_t(index) * 4];
  return {t[0], t[1], t[2]};
}

inline glm::ivec3 bytes(glm::vec3 rgb) {
  return glm::ivec3(glm::round(rgb * 255.0f));
}

// Red as the surface's header defines it (0..1): r > 0.45, r > g + 0.2, r > b + 0.2.
inline bool isRed(glm::ivec3 c) {
  const glm::vec3 f = glm::vec3(c) / 255.0f;
  return f.r > 0.45f && f.r > f.g + 0.2f && f.r > f.b + 0.2f;
}

struct PaintedNode {
  Scene scene;
  Node& node;
  PaintSurface& surface;
  explicit PaintedNode(const std::string& mesh, glm::vec3 euler = glm::vec3(0.0f),
                       glm::vec3 scale = glm::vec3(1.0f))
      : node(scene.createNode("car")), surface(node.addComponent<PaintSurface>()) {
    node.addComponent<Renderer>().mesh = mesh;
    node.setEulerAngles(euler);
    node.setLocalScale(scale);
    scene.makeLive();
    scene.runFrame(kFrame);
  }
};

}  // namespace gy::test
