/*
 * Turns shader sources into linked programs and creates and deletes the GL objects that the owning
 * wrappers hold. Each stage gets a prelude chosen from the current context, is compiled, and is
 * then linked; a failure at either step throws with the driver's log. A context must be current
 * for all of this, destructors included.
 */
#include "render/gl.hpp"

#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

namespace gy::render {

GlFlavour currentFlavour() {
#ifdef __EMSCRIPTEN__
  return GlFlavour::Es30;  // WebGL2
#else
  return epoxy_is_desktop_gl() ? GlFlavour::Desktop33 : GlFlavour::Es30;
#endif
}

std::string shaderPrelude(GlFlavour flavour) {
  if (flavour == GlFlavour::Desktop33) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

namespace {

GLuint compileStage(std::string_view name, GLenum stage, std::string_view source) {
  const std::string text = shaderPrelude(currentFlavour()) + std::string(source);
  const GLuint id = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(id, 1, &src, nullptr);
  glCompileShader(id);
  GLint ok = GL_FALSE;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return id;
  GLint length = 0;
  glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminating null and may be 0; at least one byte keeps c_str() below an
  // empty string then.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(id, length, nullptr, log.data());
  glDeleteShader(id);
  throw std::runtime_error("shader " + std::string(name) +
                           (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                           " does not compile: " + log.c_str());
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
  const GLuint vs = compileStage(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = compileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // A throwing constructor never reaches its destructor, so the vertex stage is released here.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // A shader still attached is only marked for deletion and goes with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return;
  GLint length = 0;
  glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(id_, length, nullptr, log.data());
  glDeleteProgram(id_);
  id_ = 0;
  throw std::runtime_error("shader " + std::string(name) + " does not link: " + log.c_str());
}

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    // The old program goes before the new id is taken; the source is zeroed so that only one
    // object deletes it.
    if (id_) glDeleteProgram(id_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void ShaderProgram::set(const char* name, const glm::mat4& m) const {
  // glm stores columns first, as GL expects, hence no transpose. The program must be in use.
  glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void floatAttribute(GLuint location, int count, std::size_t stride, std::size_t offset,
                    GLuint divisor) {
  glEnableVertexAttribArray(location);
  // This records the buffer bound now in the bound vertex array, so bind both first; the pointer
  // is really a byte offset.
  glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, GLsizei(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, divisor);
}

void deleteBuffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
void deleteVertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
void deleteTexture(GLuint id) {
  glDeleteTextures(1, &id);
}
void deleteFramebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
void deleteRenderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}

Buffer makeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return Buffer(id);
}
VertexArray makeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return VertexArray(id);
}
Texture makeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return Texture(id);
}
Framebuffer makeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return Framebuffer(id);
}
Renderbuffer makeRenderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return Renderbuffer(id);
}

}  // namespace gy::render
