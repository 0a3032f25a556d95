/*
 * Draws the lists from overlay_quads with a single shader program, font atlas and pair of vertex
 * buffers, all owned by Impl. The constructor fixes the vertex layout, uploads the atlas and sets
 * the constant uniforms; after that each public draw method builds its quads and a matching
 * projection and hands both to Impl::draw. That method refills the shared instance buffer and sets
 * the GL state it needs each time. The caller's order matters: drawWorld tests against depth
 * already in the framebuffer, and later passes paint over earlier ones.
 */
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

// Constructing the members already creates GL objects, so a context must be current by then. The
// font stays here after the upload because every later text layout reads its metrics.
struct OverlayRenderer::Impl {
  Font font;
  ShaderProgram program;
  VertexArray vertexArray = makeVertexArray();
  Buffer corners = makeBuffer();
  Buffer instances = makeBuffer();
  Texture atlas = makeTexture();

  explicit Impl(const std::filesystem::path& fontFile)
      : font(fontFile), program("overlay", kOverlayVertexShader, overlayFragmentShader()) {
    setUpVertices();
    uploadAtlas();
    program.use();
    // Unit 0 matches the GL_TEXTURE0 that draw binds the atlas to. Both values are constant for
    // the life of the program, so they are set once here.
    program.set("uAtlas", 0);
    program.set("uEdge", Font::edgeValue());
  }

  void setUpVertices() {
    glBindVertexArray(vertexArray.id());
    // Ordered for a triangle strip: bottom-left, bottom-right, top-left, top-right. Its two
    // triangles share the diagonal and fill the square; swapping the last two corners would leave
    // a gap.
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
    // Locations and component counts must agree with the inputs of kOverlayVertexShader. A field
    // added to OverlayQuad needs a row here and an input there; the offsets and the stride follow
    // the struct by themselves.
    const Attribute attributes[] = {
        {1, 3, offsetof(OverlayQuad, centre)}, {2, 3, offsetof(OverlayQuad, halfX)},
        {3, 3, offsetof(OverlayQuad, halfY)},  {4, 2, offsetof(OverlayQuad, size)},
        {5, 4, offsetof(OverlayQuad, colour)}, {6, 4, offsetof(OverlayQuad, uv)},
        {7, 4, offsetof(OverlayQuad, shape)},
    };
    // glVertexAttribPointer records the buffer bound at that moment, so this binding has to come
    // after the corner attribute and before the loop. The record names the buffer object, not its
    // storage, so it survives draw refilling the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    for (const Attribute& a : attributes) {
      glEnableVertexAttribArray(a.location);
      glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(OverlayQuad),
                            reinterpret_cast<const void*>(a.offset));
      // Steps the attribute once per instance. Location 0 keeps the default of once per vertex, so
      // four corners are combined with each quad.
      glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);
  }

  void uploadAtlas() {
    glBindTexture(GL_TEXTURE_2D, atlas.id());
    // The atlas has one byte a texel and tightly packed rows. With the default alignment of 4, a
    // width of 510 would be read as rows of 512 bytes and the picture would slant. The default is
    // put back after the upload for other textures.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasSize().x, font.atlasSize().y, 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.atlas().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, without which
    // the texture would be incomplete. Linear sampling also gives the smooth distances that the
    // glyph edges are cut from.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // One instanced draw of all `quads`, alpha blended; depth tested (not written) when `inWorld`.
  void draw(const std::vector<OverlayQuad>& quads, const glm::mat4& viewProjection, bool inWorld,
            FrameStats& stats) {
    // An empty list leaves the GL state and the statistics untouched.
    if (quads.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    // The storage is specified anew for each draw, so the driver can supply fresh memory while an
    // earlier pass of the same frame is still reading the old.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(OverlayQuad)), quads.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glEnable(GL_BLEND);
    // The colours have straight alpha, so rgb is weighted by it, but alpha itself is not.
    // Half-transparent over opaque then stays 0.5 + 1 * 0.5 = 1; weighting alpha too would give
    // 0.75 and make the framebuffer partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);  // glyphs and billboards are seen from either side
    if (inWorld) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      // Blended quads must not write depth, or a nearly clear edge would hide what is drawn behind
      // it later. The far-to-near order does that work instead.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }

    program.use();
    program.set("uViewProjection", viewProjection);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.id());
    glBindVertexArray(vertexArray.id());
    // Instances are blended in list order, which is why the quad builders care about the order
    // they append in.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(quads.size()));
    glBindVertexArray(0);
    stats.draw(int(quads.size()));

    // Depth writes must come back on, because a depth clear obeys the mask too and would otherwise
    // do nothing. Culling and the depth test are left as this draw set them, so whatever draws
    // next sets its own.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
};

namespace {

// Screen pixels of the game's viewport, origin bottom-left, y up.
glm::mat4 pixelProjection(glm::ivec2 viewport) {
  // One unit is one pixel, matching the frames from screenRect. Screen quads lie at z = 0, inside
  // the -1..1 depth range.
  return glm::ortho(0.0f, float(viewport.x), 0.0f, float(viewport.y), -1.0f, 1.0f);
}

}  // namespace

OverlayRenderer::OverlayRenderer(const std::filesystem::path& fontFile)
    : impl_(std::make_unique<Impl>(fontFile)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
OverlayRenderer::~OverlayRenderer() = default;

void OverlayRenderer::drawWorld(const Scene& scene, glm::ivec2 viewportSize, FrameStats& stats) {
  const Camera* camera = Camera::main(scene);
  if (!camera) return;
  const Node& eye = camera->node();
  // The braces fill Billboarding in its declared order: eye, forward, right, up.
  const std::vector<OverlayQuad> quads =
      worldQuads(scene, impl_->font, {eye.position(), eye.forward(), eye.right(), eye.up()});
  // A minimized window may have a height of 0; treating it as 1 avoids the division by zero.
  const float aspect = float(viewportSize.x) / float(glm::max(viewportSize.y, 1));
  // Left-handed, with clip depth -1..1 as OpenGL has by default. The depth test compares like with
  // like only if the world was drawn with the same projection and clip planes.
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
  // The type grows with the window: about 19.3 pixels at a height of 1080, and never below 12,
  // which is reached at 672.
  const float fontSize = glm::max(12.0f, screen.y / 56.0f);
  const float margin = fontSize * 0.5f, pad = fontSize * 0.4f;
  const glm::vec2 box(screen.x - 2.0f * (margin + pad), screen.y - 2.0f * (margin + pad));
  const TextLayout layout = layoutText(impl_->font, text, box, fontSize, TextAlign::TopLeft);
  // Without glyphs the dark box is left out too.
  if (layout.glyphs.empty()) return;

  // The layout is about the box's centre; the text starts at the box's top-left corner.
  const ElementFrame frame{glm::vec3(screen * 0.5f, 0.0f)};
  const glm::vec2 textTopLeft(-box.x * 0.5f, box.y * 0.5f);
  std::vector<OverlayQuad> quads;
  // y points up, so the text runs down from textTopLeft by its extent, and pad widens the box on
  // all four sides. As the text starts margin + pad in from the corner, the box itself starts at
  // margin.
  addBox(textTopLeft + glm::vec2(-pad, -layout.extent.y - pad),
         textTopLeft + glm::vec2(layout.extent.x + pad, pad), frame, {0.0f, 0.0f, 0.0f, 0.6f},
         quads);
  // Added after the box so that the letters blend over it. The box gives the contrast, so they
  // need no outline.
  addGlyphs(layout, frame, glm::vec4(1.0f), false, quads);
  impl_->draw(quads, pixelProjection(viewportSize), false, stats);
}

}  // namespace gy::render
