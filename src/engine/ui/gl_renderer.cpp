// SPDX-License-Identifier: MIT
#define GL_GLEXT_PROTOTYPES
#include "engine/ui/gl_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <string>

#include "engine/gfx/mipmaps.h"
#include "platform/log.h"

namespace ts::engine::ui {

namespace {

// Draws the interface's list of textured triangles over whatever the current OpenGL context
// already holds. Init has to succeed before the first Draw, because it makes the shader program
// and vertex objects that Draw uses. Draw saves the caller's state, streams all vertices into one
// buffer, then walks the commands in order, asking TextureFor for each texture and changing the
// scissor only when needed. Textures are made on first use and kept between frames: atlas pages
// are uploaded again when their version changes, sprite textures are deleted once their sprite is
// gone.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_col;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_col;
void main() {
  v_uv = a_uv;
  v_col = a_col;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Glyph pixels are white with coverage in alpha, so the product takes its colour from the vertex;
// white vertices leave a picture as it is.
constexpr const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_col;
uniform sampler2D u_tex;
out vec4 o_col;
void main() { o_col = texture(u_tex, v_uv) * v_col; }
)";

GLuint MakeTexture(int w, int h, const std::uint8_t* rgba, bool mipmaps) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  if (mipmaps) {
    gfx::UploadWithMipmaps(w, h, rgba);
  } else {
    // Rows are tightly packed. Under an alignment of 8, a picture 3 pixels wide would be read with
    // 16-byte rows instead of 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // The default minifying filter needs mipmaps, and a texture without them would count as
    // incomplete, so this has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return id;
}

// The state the overlay changes, put back afterwards so the 3D pass finds what it left.
struct SavedState {
  GLboolean blend, depth, cull, scissor, depth_mask;
  GLint program, vao, buffer, texture, active_texture, unpack;
  GLint blend_src_rgb, blend_dst_rgb, blend_src_a, blend_dst_a;
  GLint viewport[4], scissor_box[4];

  void Save() {
    blend = glIsEnabled(GL_BLEND);
    depth = glIsEnabled(GL_DEPTH_TEST);
    cull = glIsEnabled(GL_CULL_FACE);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
    // Draw binds its textures on unit 0, so that unit's binding is the one to save, after the
    // active unit has been noted.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_a);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_a);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor_box);
  }
  void Restore() const {
    auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    set(GL_BLEND, blend);
    set(GL_DEPTH_TEST, depth);
    set(GL_CULL_FACE, cull);
    set(GL_SCISSOR_TEST, scissor);
    glDepthMask(depth_mask);
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    // Unit 0 is still active here and gets its own texture back; switching units first would put
    // the binding on the wrong one.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(active_texture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb), static_cast<GLenum>(blend_dst_rgb),
                        static_cast<GLenum>(blend_src_a), static_cast<GLenum>(blend_dst_a));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor_box[0], scissor_box[1], scissor_box[2], scissor_box[3]);
  }
};

}  // namespace

GlRenderer::~GlRenderer() {
  // Without a current context these calls do nothing; the context's end frees the objects.
  for (auto& [k, t] : sprites_) glDeleteTextures(1, &t.id);
  for (auto& p : pages_) glDeleteTextures(1, &p.id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlRenderer::Init() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    Log::Error("The interface cannot draw: no OpenGL context is current");
    return false;
  }
  // Contexts older than 3.0 do not know this query and leave the variable alone, so it starts at 0
  // and fails the test below.
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    Log::Error("The interface needs OpenGL 3.3; this context is {}", version);
    return false;
  }
  std::string error;
  if (!program_.Build("interface", kVertex, kFragment, error)) {
    Log::Error("The interface cannot draw: {}", error);
    return false;
  }
  u_screen_ = program_.Uniform("u_screen");
  u_tex_ = program_.Uniform("u_tex");

  // Init runs outside Draw's save and restore, so it has to put these bindings back by itself.
  GLint old_vao = 0, old_buffer = 0, old_tex = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &old_vao);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &old_buffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &old_tex);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so this binding
  // has to come first. The buffer gets its storage in Draw.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(static_cast<GLuint>(old_vao));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(old_buffer));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old_tex));
  return true;
}

// A sprite takes precedence over an atlas page, and a reference to neither gives 0. Making or
// updating a texture leaves it bound, so the caller binds the returned id afterwards.
unsigned GlRenderer::TextureFor(const TextureRef& ref, Atlas& atlas, Stats& stats) {
  if (ref.sprite) {
    const SpriteData* key = ref.sprite.get();
    auto it = sprites_.find(key);
    // A dead entry at this address belonged to an earlier sprite.
    if (it != sprites_.end() && it->second.owner.lock() == ref.sprite) return it->second.id;
    if (it != sprites_.end()) {
      glDeleteTextures(1, &it->second.id);
      sprites_.erase(it);
    }
    SpriteTexture t;
    // A weak reference: the cache does not keep the sprite alive, and its expiry tells
    // DropDeadSprites to free the texture.
    t.owner = ref.sprite;
    t.id = MakeTexture(key->width, key->height, key->rgba.data(),
                       key->width > 256 || key->height > 256);
    stats.texture_uploads++;
    sprites_[key] = t;
    return t.id;
  }
  if (ref.page >= 0 && ref.page < static_cast<int>(atlas.pages().size())) {
    const auto i = static_cast<std::size_t>(ref.page);
    // Slots are filled by page index: using page 2 first makes three slots, and the unused ones
    // keep id 0 until needed.
    if (pages_.size() <= i) pages_.resize(i + 1);
    AtlasPage& page = atlas.pages()[i];
    PageTexture& t = pages_[i];
    if (!t.id) {
      t.id = MakeTexture(AtlasPage::kSize, AtlasPage::kSize, page.rgba.data(), false);
      t.version = page.version;
      stats.texture_uploads++;
    } else if (t.version != page.version) {
      glBindTexture(GL_TEXTURE_2D, t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, AtlasPage::kSize, AtlasPage::kSize, GL_RGBA,
                      GL_UNSIGNED_BYTE, page.rgba.data());
      // Recorded so that later commands on the same page, and later frames, skip the upload until
      // the page changes again.
      t.version = page.version;
      stats.texture_uploads++;
    }
    return t.id;
  }
  return 0;
}

void GlRenderer::DropDeadSprites() {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

GlRenderer::Stats GlRenderer::Draw(const DrawList& list, Atlas& atlas, int fb_width,
                                   int fb_height) {
  Stats stats;
  if (list.vertices.empty() || fb_width <= 0 || fb_height <= 0) return stats;

  SavedState saved;
  saved.Save();
  glViewport(0, 0, fb_width, fb_height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.5 + 0.5
  // * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  // The vertex shader turns pixels into clip space with this size: in a width of 800, x = 200
  // becomes -0.5, and y = 0 becomes 1, the top edge.
  glUniform2f(u_screen_, static_cast<float>(fb_width), static_cast<float>(fb_height));
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = list.vertices.size() * sizeof(Vertex);
  if (bytes > vbo_capacity_) {
    // Twice the need, so a slowly growing list does not enlarge the buffer every frame: 10,000
    // bytes reserve 20,000.
    vbo_capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphaning lets the driver keep drawing last frame's data while this one is written.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());

  ScissorRect current;
  glDisable(GL_SCISSOR_TEST);
  for (const DrawCommand& c : list.commands) {
    GLuint tex = TextureFor(c.texture, atlas, stats);
    if (!(c.scissor == current)) {
      current = c.scissor;
      if (current.on) {
        glEnable(GL_SCISSOR_TEST);
        // Scissor rectangles count y from the top, OpenGL from the bottom: with a height of 600, y
        // = 100 and h = 50 become 450.
        glScissor(current.x, fb_height - (current.y + current.h), current.w, current.h);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    glDrawArrays(GL_TRIANGLES, c.first, c.count);
    stats.draw_calls++;
  }
  stats.vertices = static_cast<int>(list.vertices.size());
  DropDeadSprites();
  saved.Restore();
  return stats;
}

}  // namespace ts::engine::ui
