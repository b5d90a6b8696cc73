// SPDX-License-Identifier: MIT
#define GL_GLEXT_PROTOTYPES
#include "engine/ui/offscreen_gl.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>

namespace ts::engine::ui {

// Brings up a hidden SDL window with its own GL context and reads back what is drawn there. The
// constructor goes through video, window and context in turn and returns at the first failure,
// leaving SDL's message in error_ and context_ null, which is what ok() tests. The drawing and
// reading methods act on the current context, so they need ok() to hold first.
OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
  // Without a display this must not look for one.
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  video_inited_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  window_ = SDL_CreateWindow("throttlestorm-offscreen", 0, 0, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
  int w = 0, h = 0;
  // The drawable can differ in size from the window asked for. ReadPixels sizes its buffer from
  // these fields, so they follow the drawable.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
  glViewport(0, 0, width_, height_);
}

// Undoes the setup in reverse, each step only if it was reached, so a constructor that returned
// early is covered too.
OffscreenGl::~OffscreenGl() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (video_inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::Finish() {
  glFinish();
}

void OffscreenGl::Clear(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<std::uint8_t> OffscreenGl::ReadPixels() const {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * height_ * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // Stopping at half the height keeps pairs from being swapped back: of 5 rows, 0 and 4 then 1 and
  // 3 change places and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row),
                     px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     px.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
  return px;
}

}  // namespace ts::engine::ui
