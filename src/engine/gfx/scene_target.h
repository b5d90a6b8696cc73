// SPDX-License-Identifier: MIT
// An offscreen colour and depth target for a 3D picture drawn below the window's resolution
// (lower quality levels), stretched over the window before the interface is drawn on top.
#pragma once

#include "engine/gfx/gl.h"

namespace ts::engine::gfx {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Draws into a target of `w` x `h` pixels from now on, made or remade as needed; false (and
  // the window's framebuffer bound) when the driver cannot make one.
  bool Bind(int w, int h);
  // Stretches the picture over the window's framebuffer of `fb_w` x `fb_h`, which stays bound.
  // Each pixel takes its nearest source pixel: a bilinear stretch cost the software rasteriser
  // 4 ms a frame on one thread at 1280x720, as much as half the scaled 3D picture.
  void Present(int fb_w, int fb_h) const;

 private:
  void Release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
  bool broken_ = false;  // the driver refused one: draw at full size from then on
};

}  // namespace ts::engine::gfx
