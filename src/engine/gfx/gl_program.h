// SPDX-License-Identifier: MIT
// A linked GLSL program with its uniforms looked up once by name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/gfx/gl.h"

namespace ts::engine::gfx {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's or linker's message in `error`.
  bool Build(std::string_view name, const char* vertex_src, const char* fragment_src,
             std::string& error);
  void Use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }
  // -1 for a uniform the program does not have (the driver removed it or it was misspelt).
  GLint Uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

// Logs GL errors raised since the last check, naming `where`; true when there were none.
bool CheckGl(const char* where);

}  // namespace ts::engine::gfx
