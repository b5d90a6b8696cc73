// SPDX-License-Identifier: MIT
// A hidden window with an OpenGL 3.3 core context, for drawing the interface in tests and
// benchmarks without a display (SDL's offscreen video driver unless one is asked for).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace ts::engine::ui {

class OffscreenGl {
 public:
  OffscreenGl(int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Waits until everything drawn so far is done (for timing).
  void Finish();
  void Clear(float r, float g, float b, float a = 1);
  // The framebuffer as RGBA rows from the top (the way the screen shows it).
  std::vector<std::uint8_t> ReadPixels() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_, height_;
  std::string error_;
  bool video_inited_ = false;
};

}  // namespace ts::engine::ui
