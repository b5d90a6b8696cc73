// throttlestorm play: the game in a window.
#include <cstdio>
#include <optional>

#include <fmt/format.h>

#include "app/cli.h"
#include "content/scenes.h"
#include "content/showroom.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/gfx/render_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "platform/scenes.h"

namespace ts::app {

namespace {

constexpr const char* kPlayUsage = R"(usage: throttlestorm play [FLAGS]

Opens the game window (SDL_VIDEODRIVER=offscreen draws without a display).

  --windowed          in a window (the default)
  --fullscreen        full screen on the desktop's resolution (F11 or Alt+Enter toggles)
  --store PATH        stored settings file (default: the player's progress file)
  --screenshot FILE   write the last frame to FILE as PNG and exit; each frame then advances
                      the game by exactly 1/60 s, so the picture is repeatable
  --frames N          stop after N frames (default with --screenshot: 1)
)";

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
  engine::WindowOptions window;
  engine::LoopOptions loop;
  std::optional<std::string> store_path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      fmt::print("{}", kPlayUsage);
      return 0;
    } else if (a == "--windowed") {
      window.fullscreen = false;
    } else if (a == "--fullscreen") {
      window.fullscreen = true;
    } else if (a == "--store") {
      if (!value(v) || v.empty()) return UsageError("play", "--store needs a path");
      store_path = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return UsageError("play", "--screenshot needs a file");
      loop.screenshot = v;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 100'000'000)
        return UsageError("play", "--frames needs a whole number of frames, 1 or more");
      loop.frames = n;
    } else {
      return UsageError("play", fmt::format("unknown flag '{}'", a));
    }
  }
  if (!loop.screenshot.empty()) loop.fixed_frame_dt = 1.0 / 60.0;

  engine::Engine game(engine::OpenStore(store_path ? *store_path : engine::DefaultStorePath()),
                      /*seed=*/1);
  std::string error;
  engine::RenderSystem* renderer = engine::AddRenderSystem(game, window, &error);
  if (!renderer) {
    fmt::print(stderr, "throttlestorm play: no game window: {}\n", error);
    return 1;
  }
  // Input first: the interface reads the input it leaves for the frame.
  engine::AddInputSystem(game);
  engine::AddAudioSystem(game, /*use_device=*/true);
  engine::AddPhysicsSystem(game);
  engine::AddUiSystem(game);
  content::RegisterAll();
  // The showroom stands in for the menu until the menu scene is built.
  SceneManager::LoadScene(content::kShowroomSceneName);
  return engine::RunWindowLoop(game, *renderer, loop);
}

}  // namespace ts::app
