// SPDX-License-Identifier: MIT
#include "engine/gfx/gl_program.h"

#include <vector>

#include "platform/log.h"

namespace ts::engine::gfx {

namespace {

// Turns two GLSL sources into one linked program, looks up its uniforms and drains the GL error
// queue into the log. Build compiles the vertex stage, then the fragment stage, then links, and
// stops at the first failure with the driver's log in its message. All of it needs a current GL
// context, and Uniform has no program to ask until Build has succeeded.
GLuint Compile(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The length GL reports counts the closing zero and is 0 when there is no log; at least one
    // zeroed char keeps log.data() a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, const char* vertex_src, const char* fragment_src,
                      std::string& error) {
  std::string why;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex_src, why);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + why;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment_src, why);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + why;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(id_, len, nullptr, log.data());
    error = std::string(name) + " program: " + log.data();
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A -1 is stored too, so an absent uniform costs one driver query.
  uniforms_.emplace(name, loc);
  return loc;
}

bool CheckGl(const char* where) {
  bool clean = true;
  // Bounded, because glGetError can go on reporting errors when no context is current.
  for (int guard = 0; guard < 16; ++guard) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    Log::Error("OpenGL error 0x{:x} in {}", static_cast<unsigned>(e), where);
    clean = false;
  }
  return clean;
}

}  // namespace ts::engine::gfx
