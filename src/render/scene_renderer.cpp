#include "render/scene_renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/mesh/meshes.hpp"
#include "render/draw_list.hpp"
#include "render/paint_textures.hpp"
#include "render/world_shaders.hpp"

// A frame, in order:
//   1. the sky: colour and depth cleared in the viewport;
//   2. the ground: the floor and the markings on it (planes, zones, bays), lit;
//   3. shadows on the ground: the casters flattened along the sun, darkening each ground pixel
//      once (counted in the stencil; see world_shaders.hpp);
//   4. everything standing on the ground, lit, one instanced draw call per mesh, and the
//      painted surfaces with their textures (only what changed of those uploaded first);
//      the guide arrows last of these, over whatever hides them;
//   5. trails and particles, blended, depth-tested but not written.
namespace gy::render {

namespace {

constexpr glm::vec3 kSkyColour{0.64f, 0.78f, 0.94f};
// Towards the sun: high, a little behind the default view (south) and to the east, so shadows
// fall away from the camera and to the left of what casts them.
const glm::vec3 kSun = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
// Shadows lie in a plane just above the floor's markings (2 cm at most).
constexpr float kShadowPlane = 0.03f;

bool isGround(MeshKind kind) {
  return kind == MeshKind::Plane || kind == MeshKind::Zone || kind == MeshKind::Bay;
}

std::string withInputs(const char* source) {
  return std::string(shaders::kInstanceInputs) + source;
}
std::string withLighting(const char* source) {
  return std::string(shaders::kInstanceInputs) + shaders::kLighting + source;
}

struct GpuMesh {
  VertexArray vao;
  Buffer vertices, indices, instances;
  GLsizei indexCount = 0;
};

GpuMesh upload(MeshKind kind) {
  const MeshData data = buildMesh(kind);
  GpuMesh mesh{makeVertexArray(), makeBuffer(), makeBuffer(), makeBuffer(),
               GLsizei(data.indices.size())};
  glBindVertexArray(mesh.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.id());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  floatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
  floatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
  floatAttribute(2, 4, sizeof(MeshVertex), offsetof(MeshVertex, paint));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances.id());
  instanceAttributes();
  glBindVertexArray(0);
  return mesh;
}

}  // namespace

struct SceneRenderer::Impl {
  ShaderProgram lit{"world", withLighting(shaders::kLitVertex), shaders::kLitFragment};
  ShaderProgram surface{"painted surfaces", withLighting(shaders::kSurfaceVertex),
                        shaders::kSurfaceFragment};
  ShaderProgram shadow{"shadow", withInputs(shaders::kShadowVertex), shaders::kShadowFragment};
  ShaderProgram billboard{"particles", shaders::kBillboardVertex, shaders::kBillboardFragment};
  ShaderProgram trail{"trails", shaders::kTrailVertex, shaders::kTrailFragment};
  std::array<GpuMesh, kMeshKindCount> meshes;
  VertexArray billboardVao = makeVertexArray();
  Buffer corners = makeBuffer(), billboards = makeBuffer();
  VertexArray trailVao = makeVertexArray();
  Buffer trailVertices = makeBuffer();
  PaintTextures painted;

  Impl() {
    for (std::size_t k = 0; k < kMeshKindCount; ++k)
      meshes[k] = upload(MeshKind(k));
    // One unit quad as a triangle strip, for the particles.
    const glm::vec2 quad[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    glBindBuffer(GL_ARRAY_BUFFER, corners.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glBindVertexArray(billboardVao.id());
    floatAttribute(0, 2, sizeof(glm::vec2), 0);
    glBindBuffer(GL_ARRAY_BUFFER, billboards.id());
    floatAttribute(1, 4, sizeof(Billboard), offsetof(Billboard, centre), 1);
    floatAttribute(2, 4, sizeof(Billboard), offsetof(Billboard, colour), 1);
    floatAttribute(3, 1, sizeof(Billboard), offsetof(Billboard, shape), 1);
    glBindVertexArray(trailVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, trailVertices.id());
    floatAttribute(0, 3, sizeof(TrailVertex), offsetof(TrailVertex, position));
    floatAttribute(1, 4, sizeof(TrailVertex), offsetof(TrailVertex, colour));
    glBindVertexArray(0);
  }

  void uploadInstances(const DrawList& list) {
    for (std::size_t k = 0; k < kMeshKindCount; ++k) {
      const auto& group = list.meshes[k];
      if (group.empty()) continue;
      glBindBuffer(GL_ARRAY_BUFFER, meshes[k].instances.id());
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(group.size() * sizeof(Instance)), group.data(),
                   GL_STREAM_DRAW);
    }
  }

  // The groups `pick` takes, one draw call each, with the program in use.
  template <class Pick>
  void drawGroups(const DrawList& list, Pick pick, FrameStats& stats) {
    for (std::size_t k = 0; k < kMeshKindCount; ++k) {
      const auto& group = list.meshes[k];
      if (group.empty() || !pick(MeshKind(k))) continue;
      glBindVertexArray(meshes[k].vao.id());
      glDrawElementsInstanced(GL_TRIANGLES, meshes[k].indexCount, GL_UNSIGNED_INT, nullptr,
                              GLsizei(group.size()));
      stats.draw(int(group.size()));
    }
  }

  void useLit(const ShaderProgram& program, const glm::mat4& viewProjection, glm::vec3 eye,
              double time) {
    program.use();
    program.set("u_viewProjection", viewProjection);
    program.set("u_sun", kSun);
    program.set("u_eye", eye);
    // Wrapped so the belt's pattern keeps its precision in a long game.
    program.set("u_time", float(std::fmod(time, 600.0)));
  }

  // The casters flattened onto the ground along the sun, darkening it. The stencil holds 1 on
  // ground pixels (the ground pass wrote it): a shadow darkens a pixel there once and marks it,
  // so overlapping shadows do not darken twice and nothing off the ground darkens at all. A
  // flattened mesh shows the sun-facing side of each triangle one way round and the far side
  // the other: either covers the shadow, so none is culled.
  void drawGroundShadows(const DrawList& list, const glm::mat4& viewProjection, FrameStats& stats) {
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    shadow.use();
    shadow.set("u_viewProjection", viewProjection);
    shadow.set("u_sun", kSun);
    shadow.set("u_height", kShadowPlane);
    drawGroups(
        list, [](MeshKind k) { return castsShadow(k); }, stats);
    painted.draw(false, stats);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  }

  void drawTransparent(const DrawList& list, const glm::mat4& viewProjection, const Node& eye,
                       FrameStats& stats) {
    if (list.billboards.empty() && list.trails.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!list.trails.empty()) {
      trail.use();
      trail.set("u_viewProjection", viewProjection);
      glBindVertexArray(trailVao.id());
      glBindBuffer(GL_ARRAY_BUFFER, trailVertices.id());
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.trails.size() * sizeof(TrailVertex)),
                   list.trails.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(list.trails.size()));
      stats.draw(int(list.trails.size() / 6));
    }
    if (!list.billboards.empty()) {
      billboard.use();
      billboard.set("u_viewProjection", viewProjection);
      billboard.set("u_right", eye.right());
      billboard.set("u_up", eye.up());
      glBindVertexArray(billboardVao.id());
      glBindBuffer(GL_ARRAY_BUFFER, billboards.id());
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.billboards.size() * sizeof(Billboard)),
                   list.billboards.data(), GL_STREAM_DRAW);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(list.billboards.size()));
      stats.draw(int(list.billboards.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

std::size_t SceneRenderer::paintedSurfaces() const {
  return impl_->painted.size();
}

void SceneRenderer::draw(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats) {
  // 1. The sky.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(kSkyColour.r, kSkyColour.g, kSkyColour.b, 1.0f);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  const Camera* camera = Camera::main(scene);
  if (!camera) return;

  const DrawList list = collectDraws(scene);
  const float aspect = float(std::max(viewportSize.x, 1)) / float(std::max(viewportSize.y, 1));
  const glm::mat4 viewProjection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect,
                                                         camera->nearClip, camera->farClip) *
                                   camera->view();
  Impl& r = *impl_;
  r.uploadInstances(list);
  r.painted.update(list.surfaces, stats);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Meshes wind their triangles counter-clockwise about their outward normals; the left-handed
  // view turns that clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);

  // 2. The ground, then 3. the shadows on it.
  const glm::vec3 eye = camera->node().position();
  const double time = scene.clock().time();
  r.useLit(r.lit, viewProjection, eye, time);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  r.drawGroups(list, isGround, stats);
  r.drawGroundShadows(list, viewProjection, stats);
  glDisable(GL_STENCIL_TEST);
  // 4. Everything standing on it.
  r.useLit(r.lit, viewProjection, eye, time);
  r.drawGroups(
      list, [](MeshKind k) { return !isGround(k) && k != MeshKind::Arrow; }, stats);
  if (!list.surfaces.empty()) {
    r.useLit(r.surface, viewProjection, eye, time);
    r.surface.set("u_skin", 0);
    r.painted.draw(true, stats);
    r.useLit(r.lit, viewProjection, eye, time);
  }
  // The guide arrows over whatever stands between them and the camera: they show the way.
  glDisable(GL_DEPTH_TEST);
  r.drawGroups(
      list, [](MeshKind k) { return k == MeshKind::Arrow; }, stats);
  glEnable(GL_DEPTH_TEST);
  // 5. What is see-through.
  r.drawTransparent(list, viewProjection, camera->node(), stats);

  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace gy::render
