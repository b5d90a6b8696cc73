// SPDX-License-Identifier: MIT
// The systems BuildGame gives each kind of game, in the order a frame runs them: the window
// first, input before the interface that reads it, the script, the autopilot and the recorder
// last, whatever order they were added in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/scratch_dir.h"
#include "game/game.h"

namespace ts::testing {
namespace {

using Names = std::vector<std::string>;

// The player's settings files live in the test's own folder while it runs.
class ScratchConfig {
 public:
  // The old value is copied into a string, because the pointer from getenv may stop being valid
  // once setenv changes the variable.
  explicit ScratchConfig(const std::filesystem::path& dir) {
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) old_ = v;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  // A variable that was not set before is removed again, not left as an empty string.
  ~ScratchConfig() {
    if (old_)
      ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }

 private:
  // Empty when the variable was unset at construction; a variable set to an empty string is still
  // held as a value.
  std::optional<std::string> old_;
};

TEST(SystemOrder, EachKindOfGameRunsItsSystemsInTheFrameOrder) {
  ScratchDir dir("system-order");
  // Declared after dir, so it is destroyed first and the variable is restored while dir still
  // exists.
  ScratchConfig config(dir.path());
  struct Case {
    const char* what;
    game::GameOptions options;
    bool open_window_later;
    Names systems;
  };
  // Starts from default options, sets the mode and lets the callable change the rest, so a case
  // names just what differs.
  auto with = [](game::GameMode mode, auto&& set) {
    game::GameOptions o;
    o.mode = mode;
    set(o);
    return o;
  };
  const std::string recording = (dir.path() / "ride.txt").string();
  // The expected lists differ by mode: a window game has a script system when given a script,
  // while a headless one has it without being given any. The unhurt option brings in the autopilot
  // although that option itself is not set.
  const Case cases[] = {
      {"a window", with(game::GameMode::Window, [](auto&) {}), false,
       {"window", "input", "audio", "physics", "web", "interface"}},
      {"a window playing a script, ridden by the autopilot and recorded",
       with(game::GameMode::Window,
            [&](game::GameOptions& o) {
              // An empty event list still counts as a script, which is enough to add the system.
              o.script = std::vector<game::ScriptEvent>{};
              o.autopilot = true;
              o.record_path = recording;
            }),
       false,
       {"window", "input", "audio", "physics", "web", "interface", "script", "autopilot",
        "recorder"}},
      {"headless", with(game::GameMode::Headless, [](auto&) {}), false,
       {"audio", "physics", "web", "script"}},
      {"headless and unhurt",
       with(game::GameMode::Headless, [](game::GameOptions& o) { o.unhurt = true; }), false,
       {"audio", "physics", "web", "script", "autopilot"}},
      {"headless with the interface",
       with(game::GameMode::Headless, [](game::GameOptions& o) { o.interface = true; }), false,
       {"audio", "physics", "web", "interface", "script"}},
      {"a bench", with(game::GameMode::Bench, [](auto&) {}), false,
       {"window", "audio", "physics", "interface"}},
      {"a bench whose window opens after its race has run, ridden by the autopilot",
       with(game::GameMode::Bench,
            [](game::GameOptions& o) {
              o.window_later = true;
              o.autopilot = true;
            }),
       true, {"window", "audio", "physics", "interface", "autopilot"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Game g = game::BuildGame(c.options);
    ASSERT_EQ(g.failure, game::Game::Failure::None) << g.error;
    if (c.open_window_later) {
      // A frame runs before the window exists, so the window joins an engine that is already
      // running and must still come first in the list below.
      g.engine->Frame(1.0 / 60.0);
      ASSERT_NE(game::OpenBenchWindow(g), nullptr) << g.error;
    }
    EXPECT_EQ(game::SystemNames(*g.engine), c.systems);
  }
}

}  // namespace
}  // namespace ts::testing
