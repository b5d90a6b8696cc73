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
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "engine/gfx/render_system.h"
#include "engine/log_capture.h"
#include "engine/settings_store.h"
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

// The game run with `args` under a video driver, its log read through a pipe.
struct Child {
  pid_t pid = 0;
  std::FILE* log = nullptr;
  Clock::time_point started;

  Child(const std::vector<std::string>& args, const std::string& driver) {
    int fds[2];
    if (::pipe(fds) != 0) return;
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
    // The game is built beside the benchmarks' program, which has no window commands.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string exe = (self.parent_path() / "throttlestorm").string();
    if (!std::filesystem::exists(exe)) exe = self.string();
    std::vector<std::string> words = {exe};
    words.insert(words.end(), args.begin(), args.end());
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    started = Clock::now();
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid = 0;
      ::close(fds[0]);
      return;
    }
    log = ::fdopen(fds[0], "r");
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    if (drain.joinable()) drain.join();  // the log ended with the child
    if (log) std::fclose(log);
  }

  // Reads the rest of the log on a thread of its own, so a full pipe never stalls the child.
  void DrainLog() {
    if (!log) return;
    drain = std::thread([f = log] {
      char line[4096];
      while (std::fgets(line, sizeof line, f)) {
      }
    });
  }
  std::thread drain;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads the log until the menu's first frame: the seconds since the spawn, or -1 when the
  // log ends first.
  double SecondsToMenu() {
    char line[4096];
    while (log && std::fgets(line, sizeof line, log))
      if (std::string_view(line).find("the menu's first frame") != std::string_view::npos)
        return std::chrono::duration<double>(Clock::now() - started).count();
    return -1;
  }

  // Processor seconds (user and system) the child has used so far; -1 when unknown.
  double ProcessorSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return -1;
    // Fields 14 and 15 (utime, stime) in clock ticks; the name (field 2) may hold spaces.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) rest >> field;
    unsigned long long user = 0, system = 0;
    if (!(rest >> user >> system)) return -1;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
};

// Spawns the game with `args` and returns the seconds until it logs the menu's first frame
// (it is then stopped), or -1 when it never does.
double SecondsToMenu(const std::vector<std::string>& args, const std::string& driver) {
  Child child(args, driver);
  return child.SecondsToMenu();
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

// The player's game on its main menu in an offscreen window, left alone: processor seconds
// per wall second over 10 s, once the menu has settled.
Result MenuIdle() {
  Result r;
  const std::string store =
      (std::filesystem::temp_directory_path() / ("menu-idle-" + std::to_string(::getpid())))
          .string();
  for (int i = 0; i < 3; ++i) {
    // A later start: the welcome gift, given before, would otherwise hold the menu open.
    std::filesystem::remove(store);
    engine::OpenStore(store)->Write("IsGotWelcomeGift", std::string("true"));
    Child child({"play", "--store", store}, "offscreen");
    if (child.SecondsToMenu() < 0) {
      r.extra["error"] = "the game never showed its menu";
      break;
    }
    child.DrainLog();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpu0 = child.ProcessorSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu1 = child.ProcessorSeconds();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (cpu0 < 0 || cpu1 < 0) {
      r.extra["error"] = "the game's processor time could not be read";
      break;
    }
    r.samples.push_back((cpu1 - cpu0) / wall);
  }
  std::filesystem::remove(store);
  if (!r.samples.empty()) r.extra["cores"] = Median(r.samples);
  r.extra["target_cores"] = 0.1;
  return r;
}

// The menu in a window's engine (interface and audio), drawing offscreen at 1280x720.
struct DrawnMenu {
  game::Game g;
  engine::Engine& game;
  engine::RenderSystem* gfx;
  std::string& error;

  DrawnMenu() : g(Built()), game(*g.engine), gfx(g.renderer), error(g.error) {
    if (gfx) gfx->SetPresent(true);
    SceneManager::LoadScene(content::kMenuSceneName);
  }
  static game::Game Built() {
    engine::SetMinimumLogLevel(LogLevel::Warning);
    // As a window's start-up does: by the time a player reaches the garage the clips are made.
    AudioClips::StartPreload();
    content::ResetAllStatics();
    game::GameOptions o;
    o.mode = game::GameMode::Bench;
    o.seed = 3;
    return game::BuildGame(o);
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
  Register({"menu-idle", "s",
            "processor seconds per wall second of the game left on its main menu for 10 s in "
            "an offscreen window (target at most 0.1)",
            MenuIdle});
  Register({"ingame-load", "ms",
            "the menu's frames (offscreen, 1280x720) from the garage's play button until the "
            "race takes over, the race loading behind them",
            IngameLoad});
  Register({"garage-frame", "ms",
            "a frame of the garage drawn offscreen at 1280x720, stepping through the bikes",
            GarageFrame});
}

}  // namespace ts::bench
