// The window's main loop: events, the game frame, pacing, and the closing screenshot.
#include <SDL.h>

#include <algorithm>

#include "engine/gfx/render_system.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

bool IsFullScreenKey(const SDL_Event& ev) {
  if (ev.type != SDL_KEYDOWN || ev.key.repeat) return false;
  const SDL_Keycode k = ev.key.keysym.sym;
  return k == SDLK_F11 ||
         ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT));
}

}  // namespace

int RunWindowLoop(Engine& engine, RenderSystem& renderer, const LoopOptions& options) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  long long frame = 0;
  const bool want_picture = !options.screenshot.empty();
  const long long frames = want_picture && options.frames < 1 ? 1 : options.frames;
  for (;;) {
    bool quit = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) quit = true;
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        renderer.RefreshSize();
      if (IsFullScreenKey(ev)) renderer.ToggleFullScreen();
      for (auto& s : engine.systems()) s->HandleEvent(ev);
    }
    if (quit) break;

    const Uint64 start = SDL_GetPerformanceCounter();
    double dt = options.fixed_frame_dt;
    if (dt <= 0) dt = static_cast<double>(start - last) / freq;
    last = start;
    const bool last_frame = frames >= 0 && frame + 1 >= frames;
    if (want_picture && last_frame) renderer.CaptureNextFrame();
    engine.Frame(dt);
    ++frame;
    if (last_frame) break;

    // The cap keeps a window without vsync (or an offscreen run) from spinning.
    if (options.max_fps > 0 && options.fixed_frame_dt <= 0) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
      const double wait = 1.0 / options.max_fps - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
  }
  if (want_picture) {
    const auto& pic = renderer.capture();
    if (!pic) {
      Log::Error("no frame was drawn, so there is no screenshot for {}", options.screenshot);
      return 1;
    }
    if (!pic->SavePNG(options.screenshot)) return 1;
    Log::Info("screenshot of frame {} written to {} ({}x{})", frame, options.screenshot,
              pic->width(), pic->height());
  }
  return 0;
}

}  // namespace ts::engine
