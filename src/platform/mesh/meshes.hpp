#pragma once
// The shapes the world is drawn with, made on the CPU: unit primitives that a node's scale sizes,
// and a few compound models built from them at the size of the thing they show.
//
//   primitives (unit, centred on the node unless said otherwise)
//     box       1 x 1 x 1
//     plane     1 x 1 in x and z, at the node's height, facing up
//     cylinder  diameter 1, height 1, along y
//     sphere    diameter 1
//     capsule   a pill in the unit box's height: height 1, diameter 0.5, along y
//     roller    a cylinder along x with light and dark flutes, so its turning shows
//     tire      a cylinder along y: black rubber tread round a rim in the node's colour
//     wheel     the tire turned along z (a car's wheel node turns it about y to face sideways)
//     frame     a ladder frame of two rails along x and cross members, in the unit box
//     engine    an engine block with a rocker cover and a pulley, in the unit box
//     limb      a slender capsule (height 1, diameter 0.2), for arms and legs of figures
//   models (at the size of the thing; the node's origin on the floor unless said otherwise)
//     car       a car body for wheels at x +-0.9, z +-1.3 of radius 0.35
//     truck     the tow truck: 2.2 x 1.5 x 4.4 box with a cab at +z and a flat bed
//     cart      a hand cart of 2 x 1.5 x 3.6
//     machine   a generator station's machine of 3 x 2 x 3, centred on the node
//     feeder    a feeder roller's bed of 3 x 1 x 3, centred on the node, rollers on top
//     wall      a factory wall segment 1 x 3 x 1 (stretched along its length), centred
//     zone      a 3 x 3 floor marking: a bright border round a darker fill
//     bay       a 2.8 x 5.2 parking bay's painted outline, long along z
//     arrow     a guide arrow 0.9 long pointing along +z
//
// Vertices carry a paint: rgb and a weight. A weight of 1 multiplies rgb by the renderer's colour
// (the part takes the node's colour); 0 keeps rgb as it is (black rubber, glass, lamps).

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace gy {

enum class MeshKind : std::uint8_t {
  Box,
  Plane,
  Cylinder,
  Sphere,
  Capsule,
  Roller,
  Tire,
  Wheel,
  Frame,
  Engine,
  Limb,
  Car,
  Truck,
  Cart,
  Machine,
  Feeder,
  Wall,
  Zone,
  Bay,
  Arrow,
  Racer,
};
inline constexpr std::size_t kMeshKindCount = std::size_t(MeshKind::Racer) + 1;
// Flat markings on the floor receive shadows but cast none.
inline bool castsShadow(MeshKind kind) {
  return kind != MeshKind::Plane && kind != MeshKind::Zone && kind != MeshKind::Bay;
}

// The mesh a Renderer's name asks for; an unknown name is a box.
MeshKind meshKind(std::string_view name);
std::string_view meshName(MeshKind kind);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 paint;  // rgb, and how much the renderer's colour multiplies it (0..1)
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData buildMesh(MeshKind kind);

// The box around a mesh's vertices, in the mesh's own units (computed once, on first use).
struct Bounds {
  glm::vec3 min{0.0f}, max{0.0f};
};
const Bounds& meshBounds(MeshKind kind);

// A paint that takes the renderer's colour, shaded by `shade`; and one that keeps `rgb`.
inline glm::vec4 tinted(float shade = 1.0f) {
  return {shade, shade, shade, 1.0f};
}
inline glm::vec4 fixedPaint(glm::vec3 rgb) {
  return {rgb, 0.0f};
}

}  // namespace gy
