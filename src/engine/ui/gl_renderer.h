// SPDX-License-Identifier: MIT
// The overlay's own small OpenGL 3.3 pipeline: one textured, coloured triangle shader, the
// atlas pages, and textures for larger pictures made on first use and dropped with them.
// It needs the caller's GL context to be current and leaves the GL state it found.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gfx/gl_program.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/overlay_drawer.h"

namespace ts::engine::ui {

class GlRenderer : public OverlayDrawer {
 public:
  GlRenderer() = default;
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shader and makes the buffers; false, with the reason logged, when the
  // context cannot (no GL 3.3).
  bool Init() override;
  Stats Draw(const DrawList& list, Atlas& atlas, int fb_width, int fb_height) override;

 private:
  unsigned TextureFor(const TextureRef& ref, Atlas& atlas, Stats& stats);
  void DropDeadSprites();

  gfx::GlProgram program_;
  unsigned vao_ = 0, vbo_ = 0;
  int u_screen_ = -1, u_tex_ = -1;
  struct SpriteTexture {
    std::weak_ptr<const SpriteData> owner;
    unsigned id = 0;
  };
  std::unordered_map<const SpriteData*, SpriteTexture> sprites_;
  struct PageTexture {
    unsigned id = 0;
    std::uint64_t version = 0;
  };
  std::vector<PageTexture> pages_;
  std::size_t vbo_capacity_ = 0;
};

}  // namespace ts::engine::ui
