#pragma once
// The small OpenGL toolkit the renderers share: shader programs compiled from one source for
// OpenGL 3.3 core and OpenGL ES 3.0, and owning wrappers for buffers and vertex arrays.
//
// Shader sources are written without a #version line: compile() puts the right first lines in
// front ("#version 330 core" on the desktop; "#version 300 es" with default precisions on
// GLES), so the sources themselves are the same for both. Write them in the common subset:
// `in`/`out`, layout(location = N) on vertex inputs, one `out vec4` in the fragment shader, no
// fixed-function built-ins.
//
// Functions come from libepoxy, which loads them for whichever context is current; in the
// browser they are WebGL2's, through emscripten's OpenGL ES 3.0 headers.

#include <cstddef>
#include <string>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <glm/glm.hpp>

namespace gy::render {

enum class GlFlavour { Desktop33, Es30 };

// The flavour of the context that is current (asked of the context the first time).
GlFlavour currentFlavour();

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Compiles and links; throws std::runtime_error with the compiler's log, naming `name`.
  ShaderProgram(std::string_view name, std::string_view vertexSource,
                std::string_view fragmentSource);
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  // -1 for a uniform the program does not have (setting it then does nothing, as in GL).
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void set(const char* name, float v) const { glUniform1f(uniform(name), v); }
  void set(const char* name, int v) const { glUniform1i(uniform(name), v); }
  void set(const char* name, glm::vec2 v) const { glUniform2f(uniform(name), v.x, v.y); }
  void set(const char* name, glm::vec3 v) const { glUniform3f(uniform(name), v.x, v.y, v.z); }
  void set(const char* name, glm::vec4 v) const { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const glm::mat4& m) const;

 private:
  GLuint id_ = 0;
};

// The first lines compile() puts before a shader source for `flavour`.
std::string shaderPrelude(GlFlavour flavour);

// An owned GL object name, deleted with the deleter given.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : id_(id) {}
  ~GlName() {
    if (id_) Delete(id_);
  }
  GlName(GlName&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      if (id_) Delete(id_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);

using Buffer = GlName<deleteBuffer>;
using VertexArray = GlName<deleteVertexArray>;
using Texture = GlName<deleteTexture>;
using Framebuffer = GlName<deleteFramebuffer>;
using Renderbuffer = GlName<deleteRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();
Framebuffer makeFramebuffer();
Renderbuffer makeRenderbuffer();

// A float vertex attribute read from the bound GL_ARRAY_BUFFER into the bound vertex array:
// `count` floats at `offset` bytes into records of `stride` bytes, one record a vertex (divisor
// 0) or an instance (divisor 1).
void floatAttribute(GLuint location, int count, std::size_t stride, std::size_t offset,
                    GLuint divisor = 0);

// What one frame of drawing cost, summed over the renderers.
struct FrameStats {
  int drawCalls = 0;
  int instances = 0;       // meshes, quads and glyphs drawn
  int texelsUploaded = 0;  // of painted surfaces' textures sent to the GPU
  void draw(int count = 1) {
    ++drawCalls;
    instances += count;
  }
};

}  // namespace gy::render
