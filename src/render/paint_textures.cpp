#include "render/paint_textures.hpp"

#include <algorithm>

namespace gy::render {

// A mat4 attribute takes four consecutive locations, one per column: column 2 goes to location 5,
// 32 bytes past `model`. The vertex array to be set up must be bound too.
void instanceAttributes() {
  for (GLuint column = 0; column < 4; ++column)
    floatAttribute(3 + column, 4, sizeof(Instance),
                   offsetof(Instance, model) + column * sizeof(glm::vec4), 1);
  floatAttribute(7, 4, sizeof(Instance), offsetof(Instance, colour), 1);
}

int uploadTexels(const Texture& texture, glm::ivec2 size, const std::uint8_t* rgba,
                 TexelRect rect) {
  // Clip to the picture: x = -2 with width 5 gives x0 = 0 and x1 = 3, so three columns are sent.
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.width, size.x);
  const int y1 = std::min(rect.y + rect.height, size.y);
  if (x1 <= x0 || y1 <= y0) return 0;
  glBindTexture(GL_TEXTURE_2D, texture.id());
  // `rgba` points at the whole picture, so GL has to step by full rows and skip to the corner.
  // With a width of 256, x0 = 10 and y0 = 2, reading starts at texel 522.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, size.x);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Unpack settings belong to the context, not the texture; left set, they would skew later
  // uploads such as the one in rebuild().
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  return (x1 - x0) * (y1 - y0);
}

struct PaintTextures::Copy {
  Ref<PaintSurface> surface;
  int layoutVersion = 0;
  std::uint64_t paintVersion = 0;  // the surface's texture as uploaded
  glm::ivec2 size{0};
  VertexArray vao = makeVertexArray();
  Buffer vertices = makeBuffer(), indices = makeBuffer(), instance = makeBuffer();
  Texture texture = makeTexture();
  // Zero until the first rebuild(), which makes holdsLayoutOf() refuse a new copy even if the
  // surface's layout version is also 0.
  GLsizei indexCount = 0;

  explicit Copy(Ref<PaintSurface> s) : surface(s) {
    glBindVertexArray(vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.id());
    floatAttribute(0, 3, sizeof(PaintVertex), offsetof(PaintVertex, position));
    floatAttribute(1, 3, sizeof(PaintVertex), offsetof(PaintVertex, normal));
    floatAttribute(2, 4, sizeof(PaintVertex), offsetof(PaintVertex, paint));
    floatAttribute(8, 2, sizeof(PaintVertex), offsetof(PaintVertex, uv));
    // The vertex array records this binding, so it must be made while `vao` is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.id());
    glBindBuffer(GL_ARRAY_BUFFER, instance.id());
    instanceAttributes();
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    // Only level 0 is ever filled; GL's default minifying filter expects mipmaps and would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Whether the mesh and the texture's size are those of the surface's layout now.
  bool holdsLayoutOf(const PaintSurface& s) const {
    return indexCount > 0 && layoutVersion == s.layoutVersion() && size == s.size() &&
           std::size_t(indexCount) == s.indices().size();
  }

  // The mesh and the whole texture, after a new layout (or the first sight of the surface).
  void rebuild(const PaintSurface& s, FrameStats& stats) {
    const auto& v = s.vertices();
    const auto& i = s.indices();
    glBindBuffer(GL_ARRAY_BUFFER, vertices.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(PaintVertex)), v.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(vao.id());  // its element buffer is `indices`
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(i.size() * sizeof(std::uint32_t)), i.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount = GLsizei(i.size());
    layoutVersion = s.layoutVersion();
    size = s.size();
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 s.rgba().data());
    stats.texelsUploaded += size.x * size.y;
    paintVersion = s.paintVersion();  // all of it is there now
  }

  // The rectangle the surface changed since the last upload.
  void refresh(const PaintSurface& s, FrameStats& stats) {
    if (const auto rect = s.changedSince(paintVersion))
      stats.texelsUploaded += uploadTexels(texture, size, s.rgba().data(), *rect);
    paintVersion = s.paintVersion();
  }

  void place(const Instance& where) const {
    glBindBuffer(GL_ARRAY_BUFFER, instance.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &where, GL_STREAM_DRAW);
  }
};

PaintTextures::PaintTextures() = default;
// Defined here because destroying the unique_ptrs needs the complete Copy.
PaintTextures::~PaintTextures() = default;

std::size_t PaintTextures::size() const {
  return copies_.size();
}

void PaintTextures::update(const std::vector<SurfaceDraw>& surfaces, FrameStats& stats) {
  // Step 1: each surface drawn this frame takes its copy along (the last frame's, or a new one),
  // brought up to date and placed. Copies are matched by handle, never by resolving an old one.
  drawn_.clear();
  for (const SurfaceDraw& draw : surfaces) {
    PaintSurface* s = draw.surface.get();
    if (!s) continue;
    const auto kept = std::find_if(copies_.begin(), copies_.end(),
                                   [&](const auto& c) { return c && c->surface == draw.surface; });
    drawn_.push_back(kept != copies_.end() ? std::move(*kept)
                                           : std::make_unique<Copy>(draw.surface));
    Copy& copy = *drawn_.back();
    if (!copy.holdsLayoutOf(*s))
      copy.rebuild(*s, stats);
    else
      copy.refresh(*s, stats);
    copy.place(draw.instance);
  }
  // Step 2: the copies of surfaces not drawn (their node gone or hidden, their car finished) go.
  std::swap(copies_, drawn_);
  drawn_.clear();
}

void PaintTextures::draw(bool textured, FrameStats& stats) const {
  if (textured) glActiveTexture(GL_TEXTURE0);
  for (const auto& copy : copies_) {
    if (textured) glBindTexture(GL_TEXTURE_2D, copy->texture.id());
    glBindVertexArray(copy->vao.id());
    // One instance, so locations 3 to 7 read the single record written by place().
    glDrawElementsInstanced(GL_TRIANGLES, copy->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    stats.draw();
  }
}

}  // namespace gy::render
