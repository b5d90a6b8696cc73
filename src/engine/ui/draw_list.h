// SPDX-License-Identifier: MIT
// What the overlay draws, as triangles in screen pixels grouped by texture and clip rectangle.
// Built from the canvas layouts without touching OpenGL, so it can be checked headless.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/atlas.h"
#include "engine/ui/layout.h"
#include "platform/sprite.h"

namespace ts::engine::ui {

class FontLibrary;

struct Vertex {
  float x, y;  // screen pixels, y down
  float u, v;
  std::uint8_t r, g, b, a;
};

struct TextureRef {
  std::shared_ptr<const SpriteData> sprite;  // a picture with a texture of its own
  int page = -1;                             // else an atlas page
  bool operator==(const TextureRef&) const = default;
};

struct ScissorRect {
  bool on = false;
  int x = 0, y = 0, w = 0, h = 0;  // screen pixels, y down
  bool operator==(const ScissorRect&) const = default;
};

struct DrawCommand {
  TextureRef texture;
  ScissorRect scissor;
  int first = 0, count = 0;  // vertices
};

// Texture coordinates given in 0..1 of a picture, moved into its place in an atlas page.
struct UvMap {
  double u0 = 0, v0 = 0, du = 1, dv = 1;
};

struct DrawList {
  std::vector<Vertex> vertices;
  std::vector<DrawCommand> commands;  // each holds its sprite alive until it is submitted

  UvMap map;  // applied to the texture coordinates of what is added

  void Clear();
  // Adds a triangle fan (first point shared) with its colour.
  void Fan(const TextureRef& tex, const ScissorRect& clip, const Vec2* pos, const Vec2* uv, int n,
           const std::uint8_t rgba[4]);
  void Quad(const TextureRef& tex, const ScissorRect& clip, const Vec2 pos[4], const Vec2 uv[4],
            const std::uint8_t rgba[4]) {
    Fan(tex, clip, pos, uv, 4, rgba);
  }
};

// Draws every canvas of `layouts` (bottom first) into `out`. `fonts` may be null (no texts);
// `real_time` blinks the caret of a focused input field; `focus` gets the focus ring.
void BuildDrawList(const std::vector<CanvasLayout>& layouts, FontLibrary* fonts, Atlas& atlas,
                   double real_time, DrawList& out, const Selectable* focus = nullptr);

}  // namespace ts::engine::ui
