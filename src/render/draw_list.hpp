#pragma once
// What the world renderer draws in a frame, collected from the scene on the CPU (no GL): mesh
// instances grouped by mesh, particle billboards and trail strips. Collecting reads the scene
// only.
//
// Instances come from every enabled Renderer on a node active in the hierarchy (templates are
// outside the live scene and never drawn). A "character" mesh is a figure: it becomes its parts
// (legs, body, arms, head, hard hat), posed by the scene's clock and the Animator on its node or
// a parent ("walk", "run", "walkcarry" swing the limbs; "carry", "walkcarry" hold the arms out).
//
// A node with an enabled PaintSurface, laid out, whose Renderer shows the surface's material is a
// painted surface instead: its unwrapped mesh with its texture (see paint_textures.hpp), shaded as
// paint. With any other material the node's Renderer draws as any other.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/mesh/meshes.hpp"

namespace gy {
class Scene;
class Node;
class PaintSurface;
}  // namespace gy

namespace gy::render {

// How a surface is shaded, by the Renderer's material name; an empty or unknown name is Plain.
enum class Material : std::uint8_t { Plain, Metal, Rubber, Glass, Floor, Paint, Belt };
Material materialOf(std::string_view name);

struct Instance {
  glm::mat4 model;
  glm::vec3 colour;
  float material;  // a Material, as a float for the vertex attribute
};

struct Billboard {
  glm::vec3 centre;
  float size;        // edge length in world units
  glm::vec4 colour;  // rgb, alpha
  float shape;       // 0 a soft puff, 1 a hard-edged disc (coins, sparks)
};

struct TrailVertex {
  glm::vec3 position;
  glm::vec4 colour;
};

// A painted surface to draw this frame: the surface (its mesh and texture) with where it stands.
struct SurfaceDraw {
  Ref<PaintSurface> surface;
  Instance instance;
};

struct DrawList {
  std::array<std::vector<Instance>, kMeshKindCount> meshes;  // by MeshKind
  std::vector<SurfaceDraw> surfaces;
  std::vector<Billboard> billboards;
  std::vector<TrailVertex> trails;  // triangles, flat on the floor

  const std::vector<Instance>& of(MeshKind kind) const { return meshes[std::size_t(kind)]; }
  std::size_t instanceCount() const;
};

DrawList collectDraws(const Scene& scene);

// The node's world matrix: position, rotation, then its lossy scale.
glm::mat4 worldMatrix(const Node& node);

}  // namespace gy::render
