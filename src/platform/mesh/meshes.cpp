#include "platform/mesh/meshes.hpp"

#include <array>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace gy {

namespace {

constexpr std::array<std::pair<MeshKind, std::string_view>, kMeshKindCount> kNames{{
    {MeshKind::Box, "box"},       {MeshKind::Plane, "plane"},     {MeshKind::Cylinder, "cylinder"},
    {MeshKind::Sphere, "sphere"}, {MeshKind::Capsule, "capsule"}, {MeshKind::Roller, "roller"},
    {MeshKind::Tire, "tire"},     {MeshKind::Wheel, "wheel"},     {MeshKind::Frame, "frame"},
    {MeshKind::Engine, "engine"}, {MeshKind::Limb, "limb"},       {MeshKind::Car, "car"},
    {MeshKind::Truck, "truck"},   {MeshKind::Cart, "cart"},       {MeshKind::Machine, "machine"},
    {MeshKind::Feeder, "feeder"}, {MeshKind::Wall, "wall"},       {MeshKind::Zone, "zone"},
    {MeshKind::Bay, "bay"},       {MeshKind::Arrow, "arrow"},     {MeshKind::Racer, "racer"},
}};

// These colours reach the mesh through fixedPaint, so their weight is 0 and the node's colour
// doesn't touch them.
constexpr glm::vec3 kRubber{0.07f, 0.07f, 0.08f};
constexpr glm::vec3 kDark{0.16f, 0.17f, 0.19f};
constexpr glm::vec3 kSteel{0.62f, 0.64f, 0.67f};
constexpr glm::vec3 kGlass{0.22f, 0.32f, 0.42f};
constexpr glm::vec3 kHeadlight{1.0f, 0.95f, 0.72f};
constexpr glm::vec3 kTailLight{0.85f, 0.1f, 0.08f};
constexpr glm::vec3 kAmber{1.0f, 0.6f, 0.1f};
constexpr glm::vec3 kHazard{0.95f, 0.78f, 0.12f};

// Collects vertices and triangles. Triangles are turned to face along their vertices' normals,
// so a shape only needs outward normals to come out with outward-facing triangles.
class Builder {
 public:
  // Returns the index to pass to triangle or quad. Equal vertices are not merged, which lets faces
  // that share a corner keep different normals and paints.
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec4 paint) {
    data_.vertices.push_back({p, n, paint});
    return std::uint32_t(data_.vertices.size() - 1);
  }
  // The cross product gives the side the triangle faces in the order a, b, c; if it points against
  // the summed normals, swapping b and c turns it. In plane(), the first triangle has edges (1, 0,
  // 0) and (1, 0, 1), whose cross product is (0, -1, 0); against the normals' sum (0, 3, 0) the
  // dot product is -3, so it is swapped to face up.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& v = data_.vertices;
    const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    const glm::vec3 normal = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  // The corners must follow the outline, either way round, because the quad is cut along a to c.
  // Each half gets its own facing test.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // Another mesh placed by `place`, its paint multiplied by `paint` (the weight is the smaller).
  void add(const MeshData& part, const glm::mat4& place, glm::vec4 paint = tinted()) {
    // Under an uneven scale a normal needs the inverse transpose to stay at right angles to its
    // surface: with a scale of (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0). The matrix
    // must have an inverse, so no size in `place` may be 0.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(place)));
    // The part's indices count from 0, so they are shifted by the number of vertices here before
    // the copy. Taken after the loop, it would point past the part.
    const auto base = std::uint32_t(data_.vertices.size());
    for (const MeshVertex& v : part.vertices) {
      // With the smaller weight, a fixed paint on either side makes the result fixed, while the
      // rgb values still multiply.
      const glm::vec4 p{glm::vec3(v.paint) * glm::vec3(paint), std::min(v.paint.w, paint.w)};
      data_.vertices.push_back(
          {glm::vec3(place * glm::vec4(v.position, 1.0f)), glm::normalize(normals * v.normal), p});
    }
    // Going through triangle again tests the facing with the placed vertices, so a `place` that
    // mirrors the part also comes out facing outward.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3)
      triangle(base + part.indices[i], base + part.indices[i + 1], base + part.indices[i + 2]);
  }
  // Moves the mesh out, so it is the last call on a Builder.
  MeshData take() { return std::move(data_); }

 private:
  MeshData data_;
};

// The scale applies first, about the part's own centre, so a unit part ends up exactly `size`
// large around `centre`.
glm::mat4 at(glm::vec3 centre, glm::vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}
// A y-axis part turned to lie along x (or z).
glm::mat4 alongX(glm::vec3 centre, float length, float diameter) {
  // Read from the right: the scale puts `length` on y while the part still stands upright, then
  // the quarter turn takes +y to -x, then the part moves to `centre`. Scaling after the turn would
  // put the length on the wrong axis.
  return glm::translate(glm::mat4(1.0f), centre) *
         glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {0.0f, 0.0f, 1.0f}) *
         glm::scale(glm::mat4(1.0f), {diameter, length, diameter});
}
glm::mat4 alongZ(glm::vec3 centre, float length, float diameter) {
  // As in alongX, but the quarter turn about x takes +y to +z.
  return glm::translate(glm::mat4(1.0f), centre) *
         glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {1.0f, 0.0f, 0.0f}) *
         glm::scale(glm::mat4(1.0f), {diameter, length, diameter});
}

// [SECTION] Primitives

MeshData box() {
  Builder b;
  // Each of the six faces gets four vertices of its own, 24 in all, so the normals stay flat up to
  // the edges.
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = side;
      // `u` must not be parallel to `n`, or the cross product below would be zero; the two y faces
      // therefore use x.
      const glm::vec3 u = axis == 1 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
      const glm::vec3 v = glm::cross(n, u);
      const glm::vec3 c = n * 0.5f;
      // `s` and `t` are -1 or 1 and pick a corner. For the +x face, n is (1, 0, 0), u is y and v
      // is z, so p(-1, -1) lies at (0.5, -0.5, -0.5).
      const auto p = [&](float s, float t) {
        return b.vertex(c + (u * s + v * t) * 0.5f, n, tinted());
      };
      b.quad(p(-1, -1), p(1, -1), p(1, 1), p(-1, 1));
    }
  return b.take();
}

MeshData plane() {
  Builder b;
  const glm::vec3 up{0, 1, 0};
  b.quad(b.vertex({-0.5f, 0, -0.5f}, up, tinted()), b.vertex({0.5f, 0, -0.5f}, up, tinted()),
         b.vertex({0.5f, 0, 0.5f}, up, tinted()), b.vertex({-0.5f, 0, 0.5f}, up, tinted()));
  return b.take();
}

// Diameter 1, height 1, along y. With `flutes`, every other face of the side is `flute` dark.
MeshData cylinder(int segments, float flute = 1.0f) {
  Builder b;
  // A point on the circle of radius 1: used as it is for the side's normal, and halved for the
  // position.
  const auto ring = [&](int i) {
    const float a = glm::two_pi<float>() * float(i) / float(segments);
    return glm::vec3(std::cos(a), 0.0f, std::sin(a));
  };
  for (int i = 0; i < segments; ++i) {
    const glm::vec3 r0 = ring(i), r1 = ring(i + 1);
    // The paint changes from face to face, so neighbours can't share vertices, but they have equal
    // normals at the joint and the side still shades as round. An even `segments` is needed for
    // the flutes to alternate across the seam.
    const glm::vec4 paint = tinted(i % 2 ? flute : 1.0f);
    b.quad(b.vertex(r0 * 0.5f + glm::vec3(0, -0.5f, 0), r0, paint),
           b.vertex(r1 * 0.5f + glm::vec3(0, -0.5f, 0), r1, paint),
           b.vertex(r1 * 0.5f + glm::vec3(0, 0.5f, 0), r1, paint),
           b.vertex(r0 * 0.5f + glm::vec3(0, 0.5f, 0), r0, paint));
  }
  // The caps have separate vertices with normals along y; sharing the side's would round off the
  // rim's shading.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 n{0, side, 0};
    const std::uint32_t centre = b.vertex(n * 0.5f, n, tinted());
    for (int i = 0; i < segments; ++i)
      b.triangle(centre, b.vertex(ring(i) * 0.5f + n * 0.5f, n, tinted()),
                 b.vertex(ring(i + 1) * 0.5f + n * 0.5f, n, tinted()));
  }
  return b.take();
}

// A pill along y: `height` from end to end, `diameter` across; a sphere when they are equal.
MeshData capsule(float height, float diameter, int segments = 16, int rings = 4) {
  Builder b;
  // `half` is half the straight part's length: height 1 and diameter 0.5 give r = 0.25 and half =
  // 0.25. A height below the diameter is held at 0, which gives a sphere taller than asked.
  const float r = diameter * 0.5f, half = std::max(0.0f, height * 0.5f - r);
  // Rings from the bottom pole to the top pole; the equator is doubled to make the straight part.
  std::vector<std::pair<float, float>> rows;  // (latitude, y offset of the centre)
  for (int k = 0; k <= rings; ++k)
    rows.push_back(
        {-glm::half_pi<float>() + glm::half_pi<float>() * float(k) / float(rings), -half});
  for (int k = 0; k <= rings; ++k)
    rows.push_back({glm::half_pi<float>() * float(k) / float(rings), half});
  std::vector<std::uint32_t> previous;
  for (const auto& [lat, y] : rows) {
    std::vector<std::uint32_t> row;
    // The last column repeats the first at a full turn, so the quads below can use i + 1 without
    // wrapping round.
    for (int i = 0; i <= segments; ++i) {
      const float lon = glm::two_pi<float>() * float(i) / float(segments);
      const glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat),
                        std::cos(lat) * std::sin(lon)};
      row.push_back(b.vertex(n * r + glm::vec3(0, y, 0), n, tinted()));
    }
    // The bottom row has nothing beneath it to join. At the poles a whole row falls on one point,
    // so one triangle of each quad there has no area.
    if (!previous.empty())
      for (int i = 0; i < segments; ++i)
        b.quad(previous[std::size_t(i)], previous[std::size_t(i) + 1], row[std::size_t(i) + 1],
               row[std::size_t(i)]);
    previous = std::move(row);
  }
  return b.take();
}

// [SECTION] Parts

MeshData tire() {
  Builder b;
  // The three cylinders share an axis, each narrower and a little longer than the one before (1,
  // 1.04, 1.08), so the rim and the hub stick out of the tread's ends instead of lying in the same
  // plane.
  b.add(cylinder(20, 0.7f), glm::mat4(1.0f), fixedPaint(kRubber * 1.4f));
  b.add(cylinder(16), at({}, {0.6f, 1.04f, 0.6f}), tinted());
  b.add(cylinder(8), at({}, {0.2f, 1.08f, 0.2f}), tinted(0.55f));
  return b.take();
}

MeshData frame() {
  Builder b;
  const MeshData cube = box();
  for (float z : {-0.36f, 0.36f})
    b.add(cube, at({0, 0, z}, {1.0f, 1.0f, 0.2f}));
  // The cross members reach z = 0.28 and the rails begin at 0.26, so they overlap and leave no
  // gap.
  for (float x : {-0.42f, -0.14f, 0.14f, 0.42f})
    b.add(cube, at({x, -0.1f, 0}, {0.07f, 0.7f, 0.56f}), tinted(0.75f));
  return b.take();
}

// The outermost parts end on the unit box: the sump at y = -0.47 - 0.03 = -0.5, the pulley at z =
// 0.5 and the side stubs at x = 0.5. Moving them outward breaks the fit a node's scale relies on.
MeshData engine() {
  Builder b;
  const MeshData cube = box();
  b.add(cube, at({0, -0.15f, 0}, {0.8f, 0.6f, 0.9f}));
  b.add(cube, at({0, 0.25f, 0}, {0.62f, 0.22f, 0.8f}), tinted(0.8f));
  b.add(cube, at({0, 0.42f, 0}, {0.4f, 0.12f, 0.7f}), fixedPaint(kDark));
  b.add(cube, at({0, -0.47f, 0}, {0.6f, 0.06f, 0.7f}), fixedPaint(kDark));
  b.add(cylinder(12), alongZ({0, -0.05f, 0.47f}, 0.06f, 0.4f), fixedPaint(kDark));
  for (float x : {-0.45f, 0.45f})
    b.add(cylinder(8), alongX({x, 0.1f, 0}, 0.1f, 0.25f), fixedPaint(kSteel));
  return b.take();
}

// [SECTION] Models

void wheelsAt(Builder& b, float radius, float width, float x, std::initializer_list<float> zs) {
  // `radius` is also the height of the axle, so the treads touch y = 0. The fixed grey turns the
  // rim's tint into plain 0.7 grey, and the tread into 1.4 * 0.7 = 0.98 of kRubber.
  const MeshData t = tire();
  for (float z : zs)
    for (float side : {-1.0f, 1.0f})
      b.add(t, alongX({side * x, radius, z}, width, radius * 2.0f), fixedPaint(glm::vec3(0.7f)));
}

// Unlike truck and cart, this adds no wheels of its own.
MeshData car() {
  Builder b;
  const MeshData cube = box();
  b.add(cube, at({0, 0.33f, 0}, {1.5f, 0.2f, 3.7f}), fixedPaint(kDark));
  b.add(cube, at({0, 0.64f, 0.0f}, {1.66f, 0.46f, 3.9f}));
  b.add(cube, at({0, 0.89f, 1.25f}, {1.56f, 0.06f, 1.3f}), tinted(0.92f));  // bonnet
  b.add(cube, at({0, 1.12f, -0.3f}, {1.4f, 0.44f, 1.9f}), tinted(0.95f));
  // Each glass box runs right through the cabin and shows only where it is larger: this one sticks
  // out 0.02 at each side (1.44 against 1.4), the next 0.03 at front and back (1.96 against 1.9).
  // Being smaller the other way, they leave the corners as pillars.
  b.add(cube, at({0, 1.12f, -0.3f}, {1.44f, 0.3f, 1.6f}), fixedPaint(kGlass));  // side windows
  b.add(cube, at({0, 1.1f, -0.3f}, {1.24f, 0.3f, 1.96f}), fixedPaint(kGlass));  // front and back
  b.add(cube, at({0, 1.37f, -0.3f}, {1.44f, 0.07f, 1.96f}));                    // roof
  for (float z : {-1.97f, 1.97f})
    b.add(cube, at({0, 0.44f, z}, {1.72f, 0.16f, 0.12f}), fixedPaint(kDark));
  // The front is +z. The lamps reach z = 1.98, in front of the body's end at 1.95.
  for (float x : {-0.58f, 0.58f}) {
    b.add(cube, at({x, 0.72f, 1.96f}, {0.3f, 0.12f, 0.04f}), fixedPaint(kHeadlight));
    b.add(cube, at({x, 0.74f, -1.96f}, {0.28f, 0.1f, 0.04f}), fixedPaint(kTailLight));
  }
  return b.take();
}

// The formula line's body: low and long, an open cockpit, a wing at each end.
MeshData racer() {
  Builder b;
  const MeshData cube = box();
  b.add(cube, at({0, 0.28f, 0}, {1.3f, 0.14f, 3.9f}), fixedPaint(kDark));       // the floor
  b.add(cube, at({0, 0.5f, 0.55f}, {0.8f, 0.3f, 2.8f}));                        // nose and tub
  b.add(cube, at({0, 0.52f, -0.85f}, {1.7f, 0.36f, 1.6f}));                     // side pods
  b.add(cube, at({0, 0.74f, -0.3f}, {0.56f, 0.16f, 0.8f}), fixedPaint(kDark));  // cockpit
  b.add(cube, at({0, 0.86f, 0.18f}, {0.6f, 0.2f, 0.08f}), fixedPaint(kGlass));  // screen
  b.add(cube, at({0, 0.92f, -1.1f}, {0.34f, 0.5f, 0.9f}), tinted(0.9f));        // engine cover
  b.add(cube, at({0, 0.33f, 1.92f}, {1.84f, 0.06f, 0.36f}), tinted(0.85f));     // front wing
  for (float x : {-0.6f, 0.6f})
    b.add(cube, at({x, 0.86f, -1.78f}, {0.06f, 0.5f, 0.36f}), fixedPaint(kDark));
  b.add(cube, at({0, 1.14f, -1.8f}, {1.66f, 0.08f, 0.5f}), tinted(0.85f));  // rear wing
  b.add(cube, at({0, 0.5f, -1.97f}, {0.3f, 0.1f, 0.04f}), fixedPaint(kTailLight));
  return b.take();
}

MeshData truck() {
  Builder b;
  const MeshData cube = box();
  wheelsAt(b, 0.42f, 0.34f, 0.93f, {1.35f, -1.4f});
  b.add(cube, at({0, 0.62f, 0}, {1.5f, 0.3f, 4.2f}), fixedPaint(kDark));
  b.add(cube, at({0, 1.38f, -0.75f}, {2.2f, 0.24f, 2.9f}), tinted(0.8f));  // the bed
  b.add(cube, at({0, 1.0f, -0.75f}, {1.9f, 0.55f, 2.7f}), fixedPaint(kDark));
  for (float x : {-1.06f, 1.06f})
    b.add(cube, at({x, 1.56f, -0.75f}, {0.08f, 0.14f, 2.9f}), fixedPaint(kHazard));
  b.add(cube, at({0, 1.95f, 0.74f}, {2.0f, 0.9f, 0.1f}), fixedPaint(kDark));  // headboard
  // An open cab: the driver shows between the pillars, under the roof.
  b.add(cube, at({0, 1.17f, 1.45f}, {2.1f, 0.64f, 1.45f}));
  // The pillars run from y = 1.48 to 2.28, sinking 0.01 into both the cab below and the roof
  // above.
  for (float x : {-0.98f, 0.98f})
    for (float z : {0.8f, 2.1f})
      b.add(cube, at({x, 1.88f, z}, {0.12f, 0.8f, 0.12f}), fixedPaint(kDark));
  b.add(cube, at({0, 1.75f, 2.1f}, {1.9f, 0.5f, 0.04f}), fixedPaint(kGlass));  // windscreen
  b.add(cube, at({0, 2.33f, 1.45f}, {2.2f, 0.12f, 1.55f}));                    // roof
  b.add(cube, at({0, 0.8f, 2.18f}, {2.2f, 0.3f, 0.14f}), fixedPaint(kDark));
  for (float x : {-0.75f, 0.75f})
    b.add(cube, at({x, 1.1f, 2.18f}, {0.3f, 0.16f, 0.04f}), fixedPaint(kHeadlight));
  b.add(cube, at({0, 2.46f, 1.2f}, {0.36f, 0.16f, 0.24f}), fixedPaint(kAmber));  // beacon
  return b.take();
}

MeshData cart() {
  Builder b;
  const MeshData cube = box();
  wheelsAt(b, 0.28f, 0.22f, 0.82f, {1.2f, -1.2f});
  b.add(cube, at({0, 0.92f, 0}, {1.9f, 0.72f, 3.4f}));
  b.add(cube, at({0, 1.3f, 0}, {2.0f, 0.08f, 3.5f}), tinted(0.7f));
  // The dark slab tops the rim by 0.01 and stops 0.15 short of it all round, so the cart looks
  // open from above.
  b.add(cube, at({0, 1.31f, 0}, {1.7f, 0.08f, 3.2f}), fixedPaint(kDark));
  b.add(cube, at({0, 0.5f, 0}, {1.4f, 0.14f, 3.0f}), fixedPaint(kDark));
  b.add(cylinder(8), alongX({0, 1.05f, 2.2f}, 1.2f, 0.08f), fixedPaint(kSteel));  // the handle
  for (float x : {-0.55f, 0.55f})
    b.add(cube, at({x, 1.0f, 1.95f}, {0.06f, 0.06f, 0.5f}), fixedPaint(kSteel));
  return b.take();
}

MeshData machine() {
  Builder b;
  const MeshData cube = box();
  // The origin is the middle of the nominal box, so the floor is at y = -1, the underside of this
  // plinth.
  b.add(cube, at({0, -0.9f, 0}, {3.1f, 0.2f, 3.1f}), fixedPaint(kDark));
  b.add(cube, at({0, -0.05f, 0}, {2.8f, 1.5f, 2.8f}));
  b.add(cube, at({0, -0.55f, 0}, {2.84f, 0.12f, 2.84f}), fixedPaint(kDark));
  b.add(cube, at({0, 0.76f, 0}, {3.0f, 0.14f, 3.0f}), tinted(0.8f));
  b.add(cube, at({-0.55f, 1.05f, -0.4f}, {1.1f, 0.44f, 1.1f}), tinted(0.7f));  // hopper
  b.add(cube, at({-0.55f, 1.28f, -0.4f}, {0.9f, 0.04f, 0.9f}), fixedPaint(kDark));
  b.add(cylinder(12), at({0.85f, 1.2f, -0.8f}, {0.32f, 0.75f, 0.32f}), fixedPaint(kSteel));
  for (int i = 0; i < 4; ++i)  // vents on the back
    b.add(cube, at({-0.4f, -0.2f + 0.18f * float(i), -1.42f}, {1.4f, 0.07f, 0.06f}),
          fixedPaint(kDark));
  b.add(cube, at({0.95f, 0.05f, -1.42f}, {0.5f, 0.5f, 0.06f}), fixedPaint(kHazard));
  b.add(cube, at({1.42f, -0.3f, 0}, {0.08f, 0.8f, 1.3f}), fixedPaint(kDark));  // outlet
  // The tray reaches x = 1.8, past the plinth's 1.55, and so sets the mesh's bound on that side.
  b.add(cube, at({1.6f, -0.72f, 0}, {0.4f, 0.06f, 1.3f}), fixedPaint(kSteel));
  b.add(cube, at({0.3f, 0.15f, 1.42f}, {1.2f, 0.6f, 0.06f}), fixedPaint(kDark));  // panel
  // The lamps stand 0.03 in front of the panel, which itself ends at z = 1.45.
  b.add(cube, at({0.0f, 0.25f, 1.46f}, {0.16f, 0.16f, 0.04f}), fixedPaint({0.2f, 0.9f, 0.3f}));
  b.add(cube, at({0.35f, 0.25f, 1.46f}, {0.16f, 0.16f, 0.04f}), fixedPaint(kAmber));
  b.add(cube, at({0.7f, 0.25f, 1.46f}, {0.16f, 0.16f, 0.04f}), fixedPaint(kTailLight));
  return b.take();
}

MeshData feeder() {
  Builder b;
  const MeshData cube = box(), roller = cylinder(10, 0.6f);
  b.add(cube, at({0, -0.12f, 0}, {2.9f, 0.76f, 3.0f}));
  b.add(cube, at({0, -0.45f, 0}, {3.0f, 0.1f, 3.1f}), fixedPaint(kDark));
  // The rollers lie at z = -1.25 to 1.25 in steps of 0.5 and top out at y = 0.46, just under the
  // side rails at 0.48. Their length of 2.7 ends exactly at the rails' inner faces, x = 1.35.
  for (int i = 0; i < 6; ++i)
    b.add(roller, alongX({0, 0.34f, -1.25f + 0.5f * float(i)}, 2.7f, 0.24f), fixedPaint(kSteel));
  for (float x : {-1.42f, 1.42f})
    b.add(cube, at({x, 0.36f, 0}, {0.14f, 0.24f, 3.0f}), fixedPaint(kHazard));
  return b.take();
}

MeshData wall() {
  Builder b;
  const MeshData cube = box();
  b.add(cube, at({0, 0, 0}, {1.0f, 3.0f, 1.0f}));
  // The bands are slightly wider than the wall so that their faces don't coincide with its own and
  // flicker.
  b.add(cube, at({0, -1.3f, 0}, {1.02f, 0.4f, 1.02f}), fixedPaint({0.3f, 0.31f, 0.33f}));
  b.add(cube, at({0, -1.02f, 0}, {1.02f, 0.14f, 1.02f}), fixedPaint(kHazard));
  b.add(cube, at({0, 1.44f, 0}, {1.04f, 0.14f, 1.04f}), tinted(0.8f));
  return b.take();
}

MeshData zone() {
  Builder b;
  const MeshData cube = box();
  b.add(cube, at({0, 0.006f, 0}, {2.7f, 0.012f, 2.7f}), tinted(0.8f));
  // The border is 0.02 high against the fill's 0.012, so it wins where they overlap. The bars also
  // cross at the corners, with the same height and paint.
  for (float side : {-1.0f, 1.0f}) {
    b.add(cube, at({side * 1.41f, 0.01f, 0}, {0.18f, 0.02f, 3.0f}));
    b.add(cube, at({0, 0.01f, side * 1.41f}, {3.0f, 0.02f, 0.18f}));
  }
  return b.take();
}

MeshData bay() {
  Builder b;
  const MeshData cube = box();
  // The 2.8 and 5.2 are measured between the middles of the lines; the end bars are 2.92 long to
  // cover the side bars' outer edges at x = 1.46.
  for (float side : {-1.0f, 1.0f}) {
    b.add(cube, at({side * 1.4f, 0.008f, 0}, {0.12f, 0.016f, 5.2f}));
    b.add(cube, at({0, 0.008f, side * 2.6f}, {2.92f, 0.016f, 0.12f}));
  }
  return b.take();
}

// Each head bar is turned by 45 degrees against its `side`, which leans its front end in towards
// the centre line.
MeshData arrow() {
  Builder b;
  const MeshData cube = box();
  b.add(cube, at({0, 0, -0.12f}, {0.2f, 0.14f, 0.66f}));
  // The head: two bars meeting at the tip, z = 0.45.
  for (float side : {-1.0f, 1.0f})
    b.add(cube, glm::translate(glm::mat4(1.0f), {side * 0.16f, 0, 0.29f}) *
                    glm::rotate(glm::mat4(1.0f), -side * glm::quarter_pi<float>(), {0, 1, 0}) *
                    glm::scale(glm::mat4(1.0f), {0.2f, 0.14f, 0.5f}));
  return b.take();
}

}  // namespace

// The match is exact, case included.
MeshKind meshKind(std::string_view name) {
  for (const auto& [kind, n] : kNames)
    if (n == name) return kind;
  return MeshKind::Box;
}

// `kind` must be one of the enumerators, as it is used as an index unchecked. The view refers to a
// string literal and stays valid.
std::string_view meshName(MeshKind kind) {
  return kNames[std::size_t(kind)].second;
}

MeshData buildMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Plane:
      return plane();
    case MeshKind::Cylinder:
      return cylinder(20);
    case MeshKind::Sphere:
      return capsule(1.0f, 1.0f, 16, 6);
    case MeshKind::Capsule:
      return capsule(1.0f, 0.5f);
    case MeshKind::Roller: {
      Builder b;
      b.add(cylinder(12, 0.6f), alongX({}, 1.0f, 1.0f));
      return b.take();
    }
    case MeshKind::Tire:
      return tire();
    case MeshKind::Wheel: {
      Builder b;
      b.add(tire(), alongZ({}, 1.0f, 1.0f));
      return b.take();
    }
    case MeshKind::Frame:
      return frame();
    case MeshKind::Engine:
      return engine();
    case MeshKind::Limb:
      return capsule(1.0f, 0.2f, 10, 3);
    case MeshKind::Car:
      return car();
    case MeshKind::Truck:
      return truck();
    case MeshKind::Racer:
      return racer();
    case MeshKind::Cart:
      return cart();
    case MeshKind::Machine:
      return machine();
    case MeshKind::Feeder:
      return feeder();
    case MeshKind::Wall:
      return wall();
    case MeshKind::Zone:
      return zone();
    case MeshKind::Bay:
      return bay();
    case MeshKind::Arrow:
      return arrow();
  }
  return box();
}

// The first call builds all the meshes, whichever kind it asks for, so it costs far more than
// later ones. The static's initialisation runs once even if several threads arrive together.
const Bounds& meshBounds(MeshKind kind) {
  static const std::array<Bounds, kMeshKindCount> bounds = [] {
    std::array<Bounds, kMeshKindCount> out{};
    for (std::size_t k = 0; k < kMeshKindCount; ++k) {
      const MeshData mesh = buildMesh(MeshKind(k));
      // Starts inside out, so the first vertex sets both corners.
      Bounds b{glm::vec3(1e30f), glm::vec3(-1e30f)};
      for (const MeshVertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
      }
      out[k] = b;
    }
    return out;
  }();
  return bounds[std::size_t(kind)];
}

}  // namespace gy
