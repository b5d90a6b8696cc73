// SPDX-License-Identifier: MIT
// Menu scenarios: the time from spawning the game to the menu's first frame, the menu drawing
// while the race loads behind it, and a garage frame drawn offscreen.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "content/race_statics.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/gfx/render_system.h"
#include "engine/log_capture.h"
#include "engine/physics/physics_system.h"
#include "engine/store.h"
#include "engine/ui/ui_system.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/audio.h"
#include "platform/scenes.h"

extern char** environ;

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Spawns this binary with `args` and returns the seconds until it logs the menu's first frame
// (it is then stopped), or -1 when it never does.
double SecondsToMenu(const std::vector<std::string>& args, const std::string& driver) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) env_strings.emplace_back(*e);
  env_strings.push_back("SDL_VIDEODRIVER=" + driver);
  env_strings.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> env, argv;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> words = {exe};
  words.insert(words.end(), args.begin(), args.end());
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const auto t0 = Clock::now();
  const int rc = posix_spawn(&child, exe.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  double seconds = -1;
  if (rc == 0) {
    std::FILE* in = ::fdopen(fds[0], "r");
    char line[4096];
    while (in && std::fgets(line, sizeof line, in))
      if (std::string_view(line).find("the menu's first frame") != std::string_view::npos) {
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        break;
      }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (in) std::fclose(in);
  } else {
    ::close(fds[0]);
  }
  return seconds;
}

Result StartToMenu() {
  Result r;
  const std::string store =
      (std::filesystem::temp_directory_path() / ("start-to-menu-" + std::to_string(::getpid())))
          .string();
  // A second start: the welcome gift, offered once, would hold the menu until its claim.
  const std::string script = store + ".race";
  std::FILE* f = std::fopen(script.c_str(), "w");
  if (f) {
    std::fputs("store IsGotWelcomeGift text true\n", f);
    std::fclose(f);
  }
  auto gift_given = [&] {
    std::filesystem::remove(store);
    engine::OpenStore(store)->Write("IsGotWelcomeGift", std::string("true"));
  };
  std::vector<double> headless, window;
  for (int i = 0; i < 7; ++i) {
    headless.push_back(
        SecondsToMenu({"sim", "--from", "loader", "--seconds", "5", "--input", script}, "dummy"));
    gift_given();
    window.push_back(SecondsToMenu({"play", "--store", store, "--frames", "600"}, "offscreen"));
  }
  std::filesystem::remove(store);
  std::filesystem::remove(script);
  r.samples = window;
  r.extra["window_median_s"] = Median(window);
  r.extra["headless_median_s"] = Median(headless);
  r.extra["headless_max_s"] = *std::max_element(headless.begin(), headless.end());
  return r;
}

// The menu in a window's engine (interface and audio), drawing offscreen at 1280x720.
struct DrawnMenu {
  engine::Engine game{std::make_unique<engine::MemoryStore>(), 3};
  engine::RenderSystem* gfx = nullptr;
  std::string error;

  DrawnMenu() {
    engine::SetMinimumLogLevel(LogLevel::Warning);
    // As a window's start-up does: by the time a player reaches the garage the clips are made.
    AudioClips::StartPreload();
    content::ResetAllStatics();
    engine::AddAudioSystem(game, false);
    engine::AddPhysicsSystem(game);
    engine::AddUiSystem(game);
    engine::WindowOptions opt;
    opt.offscreen = true;
    opt.vsync = false;
    gfx = engine::AddRenderSystem(game, opt, &error);
    if (gfx) gfx->SetPresent(true);
    content::RegisterAll();
    SceneManager::LoadScene(content::kMenuSceneName);
  }
  double Frame() {
    const auto t0 = Clock::now();
    game.Frame(1.0 / 60.0);
    return Ms(t0, Clock::now());
  }
};

// From the garage's play button to the race's first frame; the samples are the frames that
// draw the menu, the race loading behind them.
void LoadRaceFromGarage(DrawnMenu& menu, Result& r, nlohmann::ordered_json& row) {
  for (int i = 0; i < 30; ++i) menu.Frame();
  Menupage::Obj->ShowUpgradenow();
  for (int i = 0; i < 60; ++i) menu.Frame();
  Upgradepage::Obj->Playbuttonclicked();
  std::vector<double> menu_frames;
  double swap_ms = 0;
  int frames = 0;
  for (;;) {
    const double ms = menu.Frame();
    ++frames;
    if (SceneManager::activeSceneName() == content::kRaceSceneName || frames > 600) {
      // This frame built the race and drew its first picture.
      swap_ms = ms;
      break;
    }
    menu_frames.push_back(ms);
  }
  row["menu_frames"] = menu_frames.size();
  row["longest_menu_frame_ms"] =
      menu_frames.empty() ? 0 : *std::max_element(menu_frames.begin(), menu_frames.end());
  row["swap_frame_ms"] = swap_ms;
  row["race_second_frame_ms"] = menu.Frame();
  r.samples.insert(r.samples.end(), menu_frames.begin(), menu_frames.end());
}

Result IngameLoad() {
  Result r;
  DrawnMenu menu;
  if (!menu.gfx) {
    r.extra["error"] = menu.error;
    return r;
  }
  LoadRaceFromGarage(menu, r, r.extra["first"]);
  // Back to the menu and in again: what is made once per process is made by now.
  SceneManager::LoadScene(content::kMenuSceneName);
  menu.Frame();
  LoadRaceFromGarage(menu, r, r.extra["again"]);
  return r;
}

Result GarageFrame() {
  Result r;
  DrawnMenu menu;
  if (!menu.gfx) {
    r.extra["error"] = menu.error;
    return r;
  }
  for (int i = 0; i < 30; ++i) menu.Frame();
  Menupage::Obj->ShowUpgradenow();
  for (int i = 0; i < 90; ++i) menu.Frame();
  for (int i = 0; i < 600; ++i) {
    // Stepping through the bikes keeps the row moving and the guns firing.
    if (i % 60 == 0) Upgradepage::Obj->Nextbuttonclicked();
    r.samples.push_back(menu.Frame());
  }
  r.extra["size"] =
      std::to_string(menu.gfx->drawableWidth()) + "x" + std::to_string(menu.gfx->drawableHeight());
  return r;
}

}  // namespace

void RegisterMenuScenarios() {
  Register({"start-to-menu", "s",
            "spawning the game to the menu's first frame, the welcome gift already given: in an "
            "offscreen window (samples) and headless (sim --from loader)",
            StartToMenu});
  Register({"ingame-load", "ms",
            "the menu's frames (offscreen, 1280x720) from the garage's play button until the "
            "race takes over, the race loading behind them",
            IngameLoad});
  Register({"garage-frame", "ms",
            "a frame of the garage drawn offscreen at 1280x720, stepping through the bikes",
            GarageFrame});
}

}  // namespace ts::bench
