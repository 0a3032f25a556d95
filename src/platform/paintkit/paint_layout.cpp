#include "platform/paintkit/paint_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace gy {

namespace {

constexpr int kGutter = 1;  // texels round each patch, holding the colour of its edge
// A face whose outward ray meets other geometry this close (mesh units) lies in a crevice (under
// a bonnet, a roof or a pane of glass): no spray reaches it, so it is not counted.
constexpr float kCreviceDepth = 0.1f;
constexpr float kNudge = 1e-3f;  // off the face before casting, so it does not hit itself
constexpr float kMinTexelsPerUnit = 0.01f;

struct Triangle {
  std::array<std::uint32_t, 3> index;
  std::array<glm::vec3, 3> p;
  glm::vec3 normal;  // outward (the mesh's triangles are counter-clockwise seen from outside)
  float area;
};

struct Patch {
  std::vector<std::size_t> triangles;
  glm::vec3 normal{0.0f}, origin{0.0f}, u{0.0f}, v{0.0f};  // origin: the corner (0, 0) in u, v
  glm::vec2 extent{0.0f};                                  // plane units along u, v
  glm::vec2 texelSize{0.0f};                               // plane units per texel along u, v
  glm::ivec2 texels{0};                                    // inside the gutter
  glm::ivec2 at{0};                                        // top-left, gutter included
};

Triangle triangleAt(const MeshData& mesh, std::size_t first) {
  Triangle t;
  for (int k = 0; k < 3; ++k) {
    t.index[k] = mesh.indices[first + std::size_t(k)];
    t.p[k] = mesh.vertices[t.index[k]].position;
  }
  const glm::vec3 c = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
  t.area = 0.5f * glm::length(c);
  t.normal = t.area > 0.0f ? glm::normalize(c) : glm::vec3(0.0f);
  return t;
}

bool isPaintable(const MeshData& mesh, const Triangle& t) {
  return std::all_of(t.index.begin(), t.index.end(),
                     [&](std::uint32_t i) { return mesh.vertices[i].paint.w > 0.5f; });
}

// The second triangle of a quad: it shares an edge with the first and lies in its plane.
bool sameQuad(const Triangle& a, const Triangle& b) {
  int shared = 0;
  for (std::uint32_t i : a.index)
    shared += int(std::count(b.index.begin(), b.index.end(), i));
  if (shared != 2 || glm::dot(a.normal, b.normal) < 0.9999f) return false;
  for (const glm::vec3& p : b.p)
    if (std::abs(glm::dot(a.normal, p - a.p[0])) > 1e-5f) return false;
  return true;
}

// The closest point of a triangle to p (Ericson, Real-Time Collision Detection, 5.1.5).
glm::vec3 closestOnTriangle(glm::vec3 p, const Triangle& t) {
  const glm::vec3 a = t.p[0], b = t.p[1], c = t.p[2];
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Where a ray meets a triangle from either side (Moller-Trumbore), as the distance along it.
std::optional<float> rayHitsTriangle(glm::vec3 origin, glm::vec3 dir, const Triangle& t) {
  const glm::vec3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
  const glm::vec3 h = glm::cross(dir, e2);
  const float det = glm::dot(e1, h);
  if (std::abs(det) < 1e-12f) return std::nullopt;
  const float inv = 1.0f / det;
  const glm::vec3 s = origin - t.p[0];
  const float bu = glm::dot(s, h) * inv;
  if (bu < 0.0f || bu > 1.0f) return std::nullopt;
  const glm::vec3 q = glm::cross(s, e1);
  const float bv = glm::dot(dir, q) * inv;
  if (bv < 0.0f || bu + bv > 1.0f) return std::nullopt;
  const float dist = glm::dot(e2, q) * inv;
  if (dist <= 0.0f) return std::nullopt;
  return dist;
}

struct Box {
  glm::vec3 min{1e30f}, max{-1e30f};
  void add(glm::vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool overlaps(const Box& o) const {
    return glm::all(glm::lessThanEqual(min, o.max)) && glm::all(glm::lessThanEqual(o.min, max));
  }
};

// Step 3: the frame of the smallest rectangle round the patch among those along its edges.
void frame(Patch& patch, const std::vector<Triangle>& tris) {
  const Triangle& first = tris[patch.triangles.front()];
  patch.normal = first.normal;
  float bestArea = 1e30f;
  for (std::size_t ti : patch.triangles)
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 edge = tris[ti].p[(k + 1) % 3] - tris[ti].p[k];
      if (glm::dot(edge, edge) < 1e-12f) continue;
      const glm::vec3 u = glm::normalize(edge - patch.normal * glm::dot(edge, patch.normal));
      const glm::vec3 v = glm::cross(patch.normal, u);
      glm::vec2 lo(1e30f), hi(-1e30f);
      for (std::size_t tj : patch.triangles)
        for (const glm::vec3& p : tris[tj].p) {
          const glm::vec2 uv(glm::dot(p, u), glm::dot(p, v));
          lo = glm::min(lo, uv);
          hi = glm::max(hi, uv);
        }
      glm::vec2 extent = hi - lo;
      if (extent.x * extent.y >= bestArea) continue;
      bestArea = extent.x * extent.y;
      const glm::vec3 plane = patch.normal * glm::dot(first.p[0], patch.normal);
      // The longer side runs along the texture's rows, which packs shelves tighter.
      if (extent.y > extent.x) {
        patch.u = v;
        patch.v = u;
        patch.origin = plane + v * lo.y + u * lo.x;
        extent = {extent.y, extent.x};
      } else {
        patch.u = u;
        patch.v = v;
        patch.origin = plane + u * lo.x + v * lo.y;
      }
      patch.extent = extent;
    }
}

// The texels of a patch along u and v at a density. The count is worked out in double and kept
// within kMaxPaintTexels, so no float-to-int conversion or later product overflows.
void sizeTexels(Patch& patch, float texelsPerUnit) {
  for (int a = 0; a < 2; ++a) {
    const double n = std::ceil(double(patch.extent[a]) * texelsPerUnit - 1e-3);
    patch.texels[a] = int(std::clamp(n, 1.0, double(kMaxPaintTexels)));
    patch.texelSize[a] =
        patch.extent[a] > 0.0f ? patch.extent[a] / float(patch.texels[a]) : 1.0f / texelsPerUnit;
  }
}

struct Item {
  glm::ivec2 size;
  glm::ivec2* at;
};

// Step 4: shelves, tallest first, in a texture about as wide as it is tall.
glm::ivec2 pack(std::vector<Item>& items) {
  std::int64_t area = 0;
  int widest = 1;
  for (const Item& it : items) {
    area += std::int64_t(it.size.x) * it.size.y;
    widest = std::max(widest, it.size.x);
  }
  const int width = std::max(widest, int(std::ceil(std::sqrt(double(area) * 1.08))));
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.size.y != b.size.y ? a.size.y > b.size.y : a.size.x > b.size.x;
  });
  glm::ivec2 cursor(0), used(0);
  int shelf = 0;
  for (Item& it : items) {
    if (cursor.x + it.size.x > width) {
      cursor = {0, cursor.y + shelf};
      shelf = 0;
    }
    *it.at = cursor;
    cursor.x += it.size.x;
    shelf = std::max(shelf, it.size.y);
    used = glm::max(used, glm::ivec2(cursor.x, cursor.y + shelf));
  }
  return used;
}

glm::u8vec3 toBytes(glm::vec3 rgb) {
  return glm::u8vec3(glm::round(glm::clamp(rgb, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

PaintLayout layOut(const MeshData& original, float texelsPerUnit, glm::vec3 scale) {
  PaintLayout out;
  texelsPerUnit = std::max(texelsPerUnit, kMinTexelsPerUnit);
  // Everything below works on the mesh at the node's scale; the unwrapped vertices and the
  // position map go back to the mesh's own units.
  scale = glm::max(glm::abs(scale), glm::vec3(1e-6f));
  MeshData mesh = original;
  for (MeshVertex& v : mesh.vertices)
    v.position *= scale;

  // Step 1: paintable triangles with an area, and the fixed ones.
  std::vector<Triangle> tris;
  std::vector<std::size_t> paintable, fixed;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    tris.push_back(triangleAt(mesh, i));
    const Triangle& t = tris.back();
    if (!isPaintable(mesh, t))
      fixed.push_back(tris.size() - 1);
    else if (t.area > 1e-10f)
      paintable.push_back(tris.size() - 1);
  }

  // Step 2: patches, a quad's two triangles together.
  std::vector<Patch> patches;
  for (std::size_t k = 0; k < paintable.size(); ++k) {
    Patch& p = patches.emplace_back();
    p.triangles.push_back(paintable[k]);
    if (k + 1 < paintable.size() && paintable[k + 1] == paintable[k] + 1 &&
        sameQuad(tris[paintable[k]], tris[paintable[k + 1]]))
      p.triangles.push_back(paintable[++k]);
  }

  // Step 3: frames and texel counts.
  for (Patch& p : patches)
    frame(p, tris);

  // Step 4: the atlas, and a swatch per distinct colour of the fixed parts.
  std::map<std::array<std::uint8_t, 3>, std::size_t> swatchOf;
  std::vector<std::size_t> fixedSwatch;
  for (std::size_t ti : fixed) {
    glm::vec3 rgb(0.0f);
    for (std::uint32_t i : tris[ti].index)
      rgb += glm::vec3(mesh.vertices[i].paint) / 3.0f;
    const glm::u8vec3 bytes = toBytes(rgb);
    const auto [it, added] = swatchOf.try_emplace({bytes.r, bytes.g, bytes.b}, out.swatches.size());
    if (added) out.swatches.push_back({glm::ivec2(0), bytes});
    fixedSwatch.push_back(it->second);
  }
  // A texture over its budget (a node scaled far beyond a car's size) is laid out at a lower
  // density, as much lower as it takes: the surface still paints, with coarser texels.
  for (int attempt = 0;; ++attempt) {
    for (Patch& p : patches)
      sizeTexels(p, texelsPerUnit);
    std::vector<Item> items;
    for (Patch& p : patches)
      items.push_back({p.texels + 2 * kGutter, &p.at});
    for (PaintLayout::Swatch& s : out.swatches)
      items.push_back({glm::ivec2(PaintLayout::kSwatchSide), &s.at});
    out.size = pack(items);
    const double texels = double(out.size.x) * double(out.size.y);
    // Every patch keeps at least one texel and its gutter, so a few rounds always get there.
    if (texels <= double(kMaxPaintTexels) || attempt > 64) break;
    texelsPerUnit *= float(std::sqrt(double(kMaxPaintTexels) / texels)) * 0.95f;
  }
  out.texelsPerUnit = texelsPerUnit;
  const glm::vec2 texture(out.size);

  // Step 5: the unwrapped vertices; a patch's triangles share its vertices, fixed triangles point
  // every vertex at the middle of their colour's swatch.
  std::unordered_map<std::uint64_t, std::uint32_t> vertexOf;
  const auto emit = [&](std::uint32_t meshIndex, std::uint64_t group, glm::vec2 uvTexels) {
    const auto [it, added] =
        vertexOf.try_emplace((group << 32) | meshIndex, std::uint32_t(out.vertices.size()));
    if (added) {
      const MeshVertex& v = original.vertices[meshIndex];
      out.vertices.push_back({v.position, v.normal, v.paint, uvTexels / texture});
    }
    out.indices.push_back(it->second);
  };
  for (std::size_t pi = 0; pi < patches.size(); ++pi) {
    const Patch& p = patches[pi];
    for (std::size_t ti : p.triangles)
      for (int k = 0; k < 3; ++k) {
        const glm::vec3 d = tris[ti].p[k] - p.origin;
        const glm::vec2 inPatch(glm::dot(d, p.u) / p.texelSize.x, glm::dot(d, p.v) / p.texelSize.y);
        emit(tris[ti].index[k], pi, glm::vec2(p.at + kGutter) + inPatch);
      }
  }
  for (std::size_t f = 0; f < fixed.size(); ++f) {
    const std::size_t s = fixedSwatch[f];
    const glm::vec2 middle =
        glm::vec2(out.swatches[s].at) + glm::vec2(float(PaintLayout::kSwatchSide) * 0.5f);
    for (std::uint32_t i : tris[fixed[f]].index)
      emit(i, patches.size() + s, middle);
  }

  // Step 6: the position map. A texel outside its patch's triangles (a gutter texel, or one
  // beside a lone triangle) stands for the nearest point of the patch, so it shows the edge's
  // colour. A counted texel lies inside the patch, on a face open to the outside: the ray along
  // its normal leaves the mesh, or meets a front face further than a crevice away (a back face
  // first means the point is buried inside another part).
  Box meshBox;
  for (const MeshVertex& v : mesh.vertices)
    meshBox.add(v.position);
  const float reach = glm::length(meshBox.max - meshBox.min) + 1.0f;
  std::vector<Box> triBoxes(tris.size());
  for (std::size_t i = 0; i < tris.size(); ++i)
    for (const glm::vec3& p : tris[i].p)
      triBoxes[i].add(p);
  std::vector<std::size_t> nearby;
  for (const Patch& p : patches) {
    Box sweep;
    for (std::size_t ti : p.triangles)
      for (const glm::vec3& q : tris[ti].p) {
        sweep.add(q);
        sweep.add(q + p.normal * reach);
      }
    nearby.clear();
    for (std::size_t i = 0; i < tris.size(); ++i)
      if (tris[i].area > 0.0f && triBoxes[i].overlaps(sweep) &&
          std::find(p.triangles.begin(), p.triangles.end(), i) == p.triangles.end())
        nearby.push_back(i);
    const auto open = [&](glm::vec3 point) {
      const glm::vec3 from = point + p.normal * kNudge;
      float nearest = 1e30f;
      bool backFace = false;
      for (std::size_t i : nearby)
        if (auto t = rayHitsTriangle(from, p.normal, tris[i]); t && *t < nearest) {
          nearest = *t;
          backFace = glm::dot(tris[i].normal, p.normal) > 0.0f;
        }
      return nearest == 1e30f || (!backFace && nearest >= kCreviceDepth);
    };
    const float tolerance = 1e-4f * (p.texelSize.x + p.texelSize.y);
    for (int j = -kGutter; j < p.texels.y + kGutter; ++j)
      for (int i = -kGutter; i < p.texels.x + kGutter; ++i) {
        const glm::vec3 onPlane = p.origin + p.u * ((float(i) + 0.5f) * p.texelSize.x) +
                                  p.v * ((float(j) + 0.5f) * p.texelSize.y);
        glm::vec3 point = onPlane;
        float best = 1e30f;
        for (std::size_t ti : p.triangles) {
          const glm::vec3 c = closestOnTriangle(onPlane, tris[ti]);
          const float d = glm::distance(c, onPlane);
          if (d < best) best = d, point = c;
        }
        const bool interior = i >= 0 && j >= 0 && i < p.texels.x && j < p.texels.y;
        const bool counted = interior && best <= tolerance && open(point);
        const glm::ivec2 xy = p.at + kGutter + glm::ivec2(i, j);
        out.points.push_back(point / scale);
        out.texels.push_back(std::uint32_t(std::int64_t(xy.y) * out.size.x + xy.x));
        out.counted.push_back(counted ? 1 : 0);
        out.countedTexels += counted ? 1 : 0;
      }
  }

  // Step 7: the grid, cells about the size of a spray stamp, texels sorted by cell.
  Box pointBox;
  for (const glm::vec3& q : out.points)
    pointBox.add(q);
  if (out.points.empty()) pointBox = Box{glm::vec3(0.0f), glm::vec3(0.0f)};
  const glm::vec3 extent = pointBox.max - pointBox.min;
  out.gridMin = pointBox.min;
  out.cellSize = std::max(0.25f, std::max({extent.x, extent.y, extent.z}) / 64.0f);
  out.cells = glm::ivec3(glm::floor(extent / out.cellSize)) + 1;
  const std::size_t cellCount = std::size_t(out.cells.x) * out.cells.y * out.cells.z;
  std::vector<std::uint32_t> cellOfTexel(out.points.size());
  out.cellStart.assign(cellCount + 1, 0);
  for (std::size_t k = 0; k < out.points.size(); ++k) {
    cellOfTexel[k] = std::uint32_t(out.cellIndex(out.cellOf(out.points[k])));
    ++out.cellStart[cellOfTexel[k] + 1];
  }
  std::partial_sum(out.cellStart.begin(), out.cellStart.end(), out.cellStart.begin());
  std::vector<std::uint32_t> next(out.cellStart.begin(), out.cellStart.end() - 1);
  std::vector<glm::vec3> points(out.points.size());
  std::vector<std::uint32_t> texels(out.points.size());
  std::vector<std::uint8_t> counted(out.points.size());
  for (std::size_t k = 0; k < out.points.size(); ++k) {
    const std::uint32_t to = next[cellOfTexel[k]]++;
    points[to] = out.points[k];
    texels[to] = out.texels[k];
    counted[to] = out.counted[k];
  }
  out.points = std::move(points);
  out.texels = std::move(texels);
  out.counted = std::move(counted);
  return out;
}

}  // namespace gy
