#include "render/overlay_renderer.hpp"

#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/node.hpp"
#include "render/font.hpp"
#include "render/overlay_quads.hpp"
#include "render/overlay_shader.hpp"
#include "render/text_layout.hpp"

namespace gy::render {

std::filesystem::path defaultFontFile() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

struct OverlayRenderer::Impl {
  Font font;
  ShaderProgram program;
  VertexArray vertexArray = makeVertexArray();
  Buffer corners = makeBuffer();
  Buffer instances = makeBuffer();
  Texture atlas = makeTexture();
  Texture icons = makeTexture();

  explicit Impl(const std::filesystem::path& fontFile)
      : font(fontFile), program("overlay", kOverlayVertexShader, overlayFragmentShader()) {
    setUpVertices();
    uploadAtlas();
    bakeIcons();
    program.use();
    program.set("uAtlas", 0);
    program.set("uIcons", 1);
    program.set("uEdge", Font::edgeValue());
  }

  void setUpVertices() {
    glBindVertexArray(vertexArray.id());
    const float quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, corners.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // One OverlayQuad an instance, attribute by attribute.
    struct Attribute {
      GLuint location;
      GLint components;
      std::size_t offset;
    };
    const Attribute attributes[] = {
        {1, 3, offsetof(OverlayQuad, centre)}, {2, 3, offsetof(OverlayQuad, halfX)},
        {3, 3, offsetof(OverlayQuad, halfY)},  {4, 2, offsetof(OverlayQuad, size)},
        {5, 4, offsetof(OverlayQuad, colour)}, {6, 4, offsetof(OverlayQuad, uv)},
        {7, 4, offsetof(OverlayQuad, shape)},
    };
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    for (const Attribute& a : attributes) {
      glEnableVertexAttribArray(a.location);
      glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(OverlayQuad),
                            reinterpret_cast<const void*>(a.offset));
      glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);
  }

  void uploadAtlas() {
    glBindTexture(GL_TEXTURE_2D, atlas.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasSize().x, font.atlasSize().y, 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.atlas().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Draws every icon into its cell of `icons`, once: the frame's shader reads them from there.
  // Each mipmap level is drawn for itself rather than filtered down from the largest, so an icon
  // seen small keeps outlines of a pixel and a half, as when it was drawn on the screen.
  void bakeIcons() {
    const glm::ivec2 size(kIconColumns * kIconCell, kIconRows * kIconCell);
    glBindTexture(GL_TEXTURE_2D, icons.id());
    for (int level = 0; level <= kIconLevels; ++level)
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size.x >> level, size.y >> level, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kIconLevels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    // One quad a cell, in the largest level's pixels.
    std::vector<OverlayQuad> cells;
    const auto add = [&](Shape shape, int level) {
      const int cell = int(cells.size());
      const glm::vec2 at = glm::vec2(cell % kIconColumns, cell / kIconColumns) * float(kIconCell) +
                           float(kIconCell) * 0.5f;
      OverlayQuad q;
      q.centre = glm::vec3(at, 0.0f);
      q.halfX = glm::vec3(kIconSize * 0.5f, 0.0f, 0.0f);
      q.halfY = glm::vec3(0.0f, kIconSize * 0.5f, 0.0f);
      q.size = glm::vec2(kIconSize);
      q.shape = glm::vec4(float(shape), float(Fill::Horizontal), 1.0f, float(level));
      cells.push_back(q);
    };
    for (int s = int(Shape::IconChassis); s <= int(Shape::IconHeavy); ++s)
      for (int level = 0; level < kPartLevels; ++level)
        add(Shape(s), level);
    for (int s = int(Shape::IconWrench); s <= int(Shape::IconNitro); ++s)
      add(Shape(s), 0);
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cells.size() * sizeof(OverlayQuad)), cells.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    GLint framebufferWas = 0;
    GLint viewportWas[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferWas);
    glGetIntegerv(GL_VIEWPORT, viewportWas);
    const Framebuffer target = makeFramebuffer();
    const ShaderProgram bake("overlay icons", kOverlayVertexShader, overlayIconBakeShader());
    bake.use();
    bake.set("uViewProjection", glm::ortho(0.0f, float(size.x), 0.0f, float(size.y), -1.0f, 1.0f));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, target.id());
    glBindVertexArray(vertexArray.id());
    for (int level = 0; level <= kIconLevels; ++level) {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, icons.id(),
                             level);
      glViewport(0, 0, size.x >> level, size.y >> level);
      glClear(GL_COLOR_BUFFER_BIT);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(cells.size()));
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebufferWas));
    glViewport(viewportWas[0], viewportWas[1], viewportWas[2], viewportWas[3]);
  }

  // One instanced draw of all `quads`, alpha blended; depth tested (not written) when `inWorld`.
  void draw(const std::vector<OverlayQuad>& quads, const glm::mat4& viewProjection, bool inWorld,
            FrameStats& stats) {
    if (quads.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(OverlayQuad)), quads.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);  // glyphs and billboards are seen from either side
    if (inWorld) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }

    program.use();
    program.set("uViewProjection", viewProjection);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, icons.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.id());
    glBindVertexArray(vertexArray.id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(quads.size()));
    glBindVertexArray(0);
    stats.draw(int(quads.size()));

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
};

namespace {

// Screen pixels of the game's viewport, origin bottom-left, y up.
glm::mat4 pixelProjection(glm::ivec2 viewport) {
  return glm::ortho(0.0f, float(viewport.x), 0.0f, float(viewport.y), -1.0f, 1.0f);
}

}  // namespace

OverlayRenderer::OverlayRenderer(const std::filesystem::path& fontFile)
    : impl_(std::make_unique<Impl>(fontFile)) {}

OverlayRenderer::~OverlayRenderer() = default;

void OverlayRenderer::drawWorld(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats) {
  const Camera* camera = Camera::main(scene);
  if (!camera) return;
  const Node& eye = camera->node();
  const std::vector<OverlayQuad> quads =
      worldQuads(scene, impl_->font, {eye.position(), eye.forward(), eye.right(), eye.up()});
  const float aspect = float(viewportSize.x) / float(glm::max(viewportSize.y, 1));
  const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect,
                                                     camera->nearClip, camera->farClip);
  impl_->draw(quads, projection * camera->view(), true, stats);
}

void OverlayRenderer::drawScreen(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats) {
  impl_->draw(screenQuads(scene, impl_->font), pixelProjection(viewportSize), false, stats);
}

void OverlayRenderer::drawReadout(const std::string& text, glm::ivec2 viewportSize,
                                  FrameStats& stats) {
  // Small type on a dark box, in from the top-left corner.
  const glm::vec2 screen(viewportSize);
  const float fontSize = glm::max(12.0f, screen.y / 56.0f);
  const float margin = fontSize * 0.5f, pad = fontSize * 0.4f;
  const glm::vec2 box(screen.x - 2.0f * (margin + pad), screen.y - 2.0f * (margin + pad));
  const TextLayout layout = layoutText(impl_->font, text, box, fontSize, TextAlign::TopLeft);
  if (layout.glyphs.empty()) return;

  // The layout is about the box's centre; the text starts at the box's top-left corner.
  const ElementFrame frame{glm::vec3(screen * 0.5f, 0.0f)};
  const glm::vec2 textTopLeft(-box.x * 0.5f, box.y * 0.5f);
  std::vector<OverlayQuad> quads;
  addBox(textTopLeft + glm::vec2(-pad, -layout.extent.y - pad),
         textTopLeft + glm::vec2(layout.extent.x + pad, pad), frame, {0.0f, 0.0f, 0.0f, 0.6f},
         quads);
  addGlyphs(layout, frame, glm::vec4(1.0f), false, quads);
  impl_->draw(quads, pixelProjection(viewportSize), false, stats);
}

}  // namespace gy::render
