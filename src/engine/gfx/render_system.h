// SPDX-License-Identifier: MIT
// The game window and its 3D renderer: an SDL2 window with an OpenGL 3.3 core context, and a
// System whose end-of-frame hook draws the scene of the current camera, then lets every
// system draw its overlay (the interface), then shows the picture.
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/texture.h"

struct SDL_Window;

namespace ts::engine {

struct WindowOptions {
  std::string title = "Throttlestorm";
  int width = 1280, height = 720;  // window size in screen points
  bool fullscreen = false;
  bool vsync = true;
  // SDL's offscreen video driver: draws without a display (tests, benchmarks, screenshots).
  bool offscreen = false;
};

// What the last frame drew.
struct RenderStats {
  int draw_calls = 0;
  int batches = 0;    // instanced draws of one mesh and material
  int instances = 0;  // mesh renderers drawn
  int culled = 0;     // mesh renderers outside the view
  long long triangles = 0;
  long long lamp_triangles = 0;  // of them, shaded with point and spot lights
  int lights = 0;                // point and spot lights used
  int particles = 0;
  int lines = 0;
  // Pixels of the 3D picture: the drawable's, or fewer at a lower quality level (the overlays
  // are always drawn at the drawable's size).
  int scene_width = 0, scene_height = 0;
  // With phase timing on (benchmarks): milliseconds of the 3D picture and of the overlays,
  // each waited for to the end on the GPU; 0 otherwise.
  double scene_ms = 0, overlay_ms = 0;
};

class RenderSystem : public System {
 public:
  Phase phase() const override { return Phase::Window; }
  const char* name() const override { return "window"; }
  // Opens the window and its GL context; nullptr with the reason in `error`.
  static std::unique_ptr<RenderSystem> Create(Engine& engine, const WindowOptions& options,
                                              std::string& error);
  ~RenderSystem() override;

  void BeginFrame() override;
  void EndFrame(double alpha) override;

  // Drawable size in pixels (larger than the window size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  void SetFullScreen(bool on);
  // Gives the window the size and display game code asked for (Screen::SetWindowSize).
  void PlaceWindow();
  void ToggleFullScreen();
  bool fullScreen() const;
  // Picks up a new drawable size after a resize.
  void RefreshSize();

  // The next drawn frame is also kept as a picture (before it is shown).
  void CaptureNextFrame();
  // The last kept picture, or null when none was kept yet.
  const std::shared_ptr<Texture>& capture() const;
  // Whether EndFrame shows the picture (off: benchmarks that only measure drawing).
  void SetPresent(bool on);
  // Waits until the GPU has finished the frame (benchmarks).
  void Finish();
  // Benchmarks: wait for the GPU after the 3D picture and after the overlays, and keep how long
  // each took in stats(). It stalls the pipeline, so a window never turns it on.
  void SetPhaseTiming(bool on);

  // A window's still screens: EndFrame draws only when the picture would differ from the one
  // shown (or RedrawNextFrame asked), else keeps it. Off by default (benchmarks, pictures).
  void SetDrawOnlyChanges(bool on);
  void RedrawNextFrame();
  // What the last EndFrame did: drew a new picture, and whether its 3D scene was the same as
  // the picture's before (only the interface moved).
  bool lastFrameDrawn() const;
  bool lastSceneStill() const;

  // The GL name of the renderer's copy of `texture` (owned by a shared_ptr), uploaded or
  // refreshed as needed and bound to the active texture unit: overlay painters share it.
  unsigned int TextureName(const Texture& texture);

  const RenderStats& stats() const;
  SDL_Window* window() const;
  Engine& engine() const;

  struct Impl;

 private:
  explicit RenderSystem(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Opens the window and adds its renderer to `engine`; nullptr when there is no usable display
// or OpenGL 3.3, with the reason in `error` (or in the log when `error` is null).
RenderSystem* AddRenderSystem(Engine& engine, const WindowOptions& options,
                              std::string* error = nullptr);

// Shrinks a window of `w` x `h`, keeping its shape, until it fits `max_w` x `max_h` (a screen's
// usable area); a window that fits already is left alone.
void FitWindow(int& w, int& h, int max_w, int max_h);

struct LoopOptions {
  long long frames = -1;      // stop after this many frames; -1 runs until the window closes
  std::string screenshot;     // after the last frame, write it here as PNG
  double fixed_frame_dt = 0;  // > 0: every frame advances the game by this (repeatable pictures)
};

// Runs frames until the window is closed or the frame count is reached: polls SDL events
// (quit, resize and the full-screen keys F11 and Alt+Enter are handled here) and hands every
// event to every system. Returns the process exit code: 0, or 1 when the screenshot could
// not be written.
int RunWindowLoop(Engine& engine, RenderSystem& renderer, const LoopOptions& options);

}  // namespace ts::engine
