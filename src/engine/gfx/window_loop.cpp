// SPDX-License-Identifier: MIT
// The window's main loop: events, the game frame, pacing, the player's F12 screenshots and the
// closing screenshot.
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gfx/gfx_scene.h"
#include "engine/gfx/render_system.h"
#include "engine/gfx/screenshots.h"
#include "platform/log.h"
#include "platform/playersettings.h"
#include "platform/render.h"

namespace ts::engine {

namespace {

// The longest a still screen waits for input before its next frame.
constexpr double kStillFrameSeconds = 1.0 / 30;

bool IsFullScreenKey(const SDL_Event& ev) {
  if (ev.type != SDL_KEYDOWN || ev.key.repeat) return false;
  const SDL_Keycode k = ev.key.keysym.sym;
  return k == SDLK_F11 ||
         ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT));
}

bool IsScreenshotKey(const SDL_Event& ev) {
  return ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F12;
}

// Waits until input arrives or `seconds` have passed. SDL's own wait wakes every millisecond
// where the video driver cannot wait (offscreen, or with a pad plugged in); naps of a few
// milliseconds wake a still screen far less often and still answer input within a frame.
void WaitForInput(double seconds) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 until = SDL_GetPerformanceCounter() + static_cast<Uint64>(seconds * freq);
  for (;;) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= until) return;
    const double left_ms = static_cast<double>(until - now) / freq * 1000;
    SDL_Delay(static_cast<Uint32>(std::clamp(left_ms, 1.0, 4.0)));
  }
}

// Seconds since the kernel started this process (Linux; -1 elsewhere): start-up includes
// loading the libraries, before any of our code runs. Good to the kernel's 10 ms clock tick.
double ProcessAgeSeconds() {
  std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
  std::string text;
  double up = 0;
  if (!std::getline(stat, text) || !(uptime >> up)) return -1;
  // Field 22 is the start time in clock ticks since boot; the name (field 2) may hold spaces.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22; ++i) rest >> field;
  unsigned long long start_ticks = 0;
  if (!(rest >> start_ticks)) return -1;
  const long hz = sysconf(_SC_CLK_TCK);
  return hz > 0 ? up - static_cast<double>(start_ticks) / static_cast<double>(hz) : -1;
}

// The key's switch is the player's choice as much as the settings page's, so the next start
// opens the same way.
void ToggleAndRemember(RenderSystem& renderer) {
  renderer.ToggleFullScreen();
  PlayerSettings::Values v = PlayerSettings::Get();
  v.fullscreen = Screen::fullScreen();
  if (!(v == PlayerSettings::Get())) PlayerSettings::Set(v);
}

}  // namespace

int RunWindowLoop(Engine& engine, RenderSystem& renderer, const LoopOptions& options) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  long long frame = 0;
  const bool want_picture = !options.screenshot.empty();
  const long long frames = want_picture && options.frames < 1 ? 1 : options.frames;
  // A player's window draws a still screen once and then waits for input; runs of fixed frame
  // time (pictures, tests) draw every frame as they always did.
  const bool paced = options.fixed_frame_dt <= 0;
  renderer.SetDrawOnlyChanges(paced);
  for (;;) {
    bool quit = false, shot_wanted = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) quit = true;
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        renderer.RefreshSize();
      // The window system may have lost the picture we keep showing on a still screen.
      if (ev.type == SDL_WINDOWEVENT) renderer.RedrawNextFrame();
      // A chord the window takes is the window's alone: Alt+Enter must not also press the
      // focused button.
      if (IsFullScreenKey(ev)) {
        ToggleAndRemember(renderer);
        continue;
      }
      if (IsScreenshotKey(ev)) {
        shot_wanted = true;
        continue;
      }
      for (auto& s : engine.systems()) s->HandleEvent(ev);
    }
    if (quit) break;

    const Uint64 start = SDL_GetPerformanceCounter();
    double dt = options.fixed_frame_dt;
    if (dt <= 0) dt = static_cast<double>(start - last) / freq;
    last = start;
    const bool last_frame = frames >= 0 && frame + 1 >= frames;
    if ((want_picture && last_frame) || shot_wanted) renderer.CaptureNextFrame();
    engine.Frame(dt);
    if (shot_wanted && renderer.capture()) {
      const std::string path = WriteScreenshot(*renderer.capture(), std::time(nullptr));
      engine.state<GfxScene>().toast =
          path.empty() ? std::string("The screenshot could not be saved (see the log)")
                       : "Screenshot saved: " + std::filesystem::path(path).filename().string();
    }
    ++frame;
    if (frame == 1) {
      const double age = ProcessAgeSeconds();
      if (age >= 0) Log::Info("first frame shown {:.2f} s after the process started", age);
    }
    if (last_frame) break;
    // The game asked to quit (its exit page or quit popup): the frame that asked was the last.
    if (engine.device().quit_requested) break;

    if (!paced) continue;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    if (!renderer.lastFrameDrawn() || renderer.lastSceneStill()) {
      // A still screen, or one where only the interface moves: the next frame comes with the
      // next input, or a thirtieth of a second on, so timers and fades still run.
      const double wait = kStillFrameSeconds - spent;
      if (wait > 0.001) WaitForInput(wait);
    } else if (const int cap = engine.device().frame_cap; cap > 0) {
      // The player's cap (settings page) keeps a window without vsync (or an offscreen run)
      // from spinning.
      const double wait = 1.0 / cap - spent;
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
