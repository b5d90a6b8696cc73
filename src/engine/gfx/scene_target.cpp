// SPDX-License-Identifier: MIT
#include "engine/gfx/scene_target.h"

#include "platform/log.h"

namespace ts::engine::gfx {

// Keeps one offscreen framebuffer with a colour and a depth renderbuffer, and reuses it while the
// requested size stays the same. Bind comes before the 3D drawing and Present after it, copying
// the colour to the window's framebuffer. Release frees the GL names for the destructor, a size
// change and a failed setup alike, so the GL context must still be current when the object is
// destroyed.
SceneTarget::~SceneTarget() {
  Release();
}

void SceneTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Release harmless and send the next Bind down the remaking path.
  fbo_ = color_ = depth_ = 0;
  w_ = h_ = 0;
}

bool SceneTarget::Bind(int w, int h) {
  if (broken_) return false;
  if (fbo_ && w == w_ && h == h_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  Release();
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("no {}x{} target for the scaled 3D picture; drawing it at full size", w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Release();
    // Release leaves this flag alone, so later calls return at the top without asking the driver
    // again.
    broken_ = true;
    return false;
  }
  w_ = w;
  h_ = h;
  return true;
}

void SceneTarget::Present(int fb_w, int fb_h) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, fb_w, fb_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace ts::engine::gfx
