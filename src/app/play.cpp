// SPDX-License-Identifier: MIT
// throttlestorm play: the game in a window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/autopilot.h"
#include "app/cli.h"
#include "app/input_script.h"
#include "app/log_file.h"
#include "app/network_flag.h"
#include "app/race_flags.h"
#include "app/script_driver.h"
#include "app/service_flags.h"
#include "app/sim_report.h"
#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "content/publisher_layer.h"
#include "content/publisher_services.h"
#include "content/save_notice.h"
#include "content/showroom.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/gfx/render_system.h"
#include "engine/input/input_system.h"
#include "engine/input/player_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/settings_store.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scenes.h"

namespace ts::app {

namespace {

constexpr const char* kPlayUsage = R"(usage: throttlestorm play [FLAGS]

Opens the game window (SDL_VIDEODRIVER=offscreen draws without a display).

  --windowed          in a window (the default, unless the settings page chose full screen)
  --fullscreen        full screen on the desktop's resolution (F11 or Alt+Enter toggles;
                      the settings page's choices are kept in
                      $XDG_CONFIG_HOME/throttlestorm/settings.json, beside input.json)
  --size WxH          the window's size in screen points, 160x120 to 7680x4320 (default
                      1280x720)
  --store PATH        stored settings file (default: the player's progress file)
  --screenshot FILE   write the last frame to FILE as PNG and exit; each frame then advances
                      the game by exactly 1/60 s, so the picture is repeatable
  --frames N          stop after N frames, 1 to 10000000 (default with --screenshot: 1)
  --scene NAME        the scene to open: Loader (scene 0, then the menu: the default),
                      Menu, Ingame (a race set up by the race flags below), Showroom
                      (the drawing and widget showcase) or Bikemodel (the bike model's test
                      track, also --mode bikemodel)
  --far-view          a long camera lens, for pictures of the traffic ahead
  --quality LEVEL     graphics quality level 0 (lowest) to 5 for this run, in place of the
                      settings page's choice (2 and above: the full picture), not saved by itself
  --dev-page ads      the ad adapter's developer page (one button per operation; back opens
                      the menu)
  --data DIR          the designer tables (default: the installed copy beside the
                      binary; a developer build falls back on the source tree's data/)
  --input FILE        plays a sim input script into the window on the window's clock (with
                      --screenshot: frames x 1/60 s); a recording's header fills in flags
  --log FILE|-        where the log goes besides standard error (default:
                      $XDG_STATE_HOME/throttlestorm/throttlestorm.log, the two runs before
                      kept as .1 and .2; '-': standard error alone)
  --record FILE       writes what is played as a sim input script: the flags and stored
                      values in its header, then each frame's time, tilt, key, button and
                      handler; 'throttlestorm sim --input FILE' replays it to the same
                      state_hash, which play logs at exit (opens the race unless --scene
                      says otherwise)

Race flags, as in sim (the autopilot rides by tilt, as in sim --autopilot):
)";

const std::vector<std::string_view>& SceneNames() {
  static const std::vector<std::string_view> names = {
      content::kRaceSceneName, content::kShowroomSceneName, content::kMenuSceneName,
      content::kLoaderSceneName, content::kBikemodelSceneName};
  return names;
}

// Opens the progress file on first use, so a run that ends before the game starts (no
// display, a bad flag) leaves no file behind.
class LazyStore : public engine::Store {
 public:
  explicit LazyStore(std::string path) : path_(std::move(path)) {}
  bool HasKey(std::string_view key) override { return Open().HasKey(key); }
  std::optional<engine::StoredValue> Read(std::string_view key) override {
    return Open().Read(key);
  }
  bool Write(std::string_view key, const engine::StoredValue& value) override {
    return Open().Write(key, value);
  }
  bool Erase(std::string_view key) override { return Open().Erase(key); }
  bool WriteAll(const std::vector<std::pair<std::string, engine::StoredValue>>& w) override {
    return Open().WriteAll(w);
  }
  std::map<std::string, engine::StoredValue> Entries() override { return Open().Entries(); }
  std::string Describe() const override { return store_ ? store_->Describe() : path_; }
  int failedWrites() const override { return store_ ? store_->failedWrites() : 0; }
  const std::string& problem() const override {
    static const std::string none;
    return store_ ? store_->problem() : none;
  }
  const std::string& notice() const override {
    static const std::string none;
    return store_ ? store_->notice() : none;
  }

 private:
  engine::Store& Open() {
    if (!store_) store_ = engine::OpenStore(path_);
    return *store_;
  }
  std::string path_;
  std::unique_ptr<engine::Store> store_;
};

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
  engine::WindowOptions window;
  engine::LoopOptions loop;
  std::optional<std::string> store_path, input_path, record_path, log_flag;
  // Without the publisher layer there is no loader to hand over: the game opens at the menu.
  std::string scene =
      content::PublisherLayerBuilt() ? content::kLoaderSceneName : content::kMenuSceneName;
  bool far_view = false, scene_given = false, window_given = false, size_given = false;
  std::optional<int> quality;
  RaceFlags flags;
  ServiceFlags services;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    switch (ParseSharedFlag(args, i, flags, services, error)) {
      case FlagParse::Taken:
        continue;
      case FlagParse::Bad:
        return UsageError("play", error);
      case FlagParse::NotMine:
        break;
    }
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      fmt::print("{}{}{}", kPlayUsage, kRaceFlagsUsage, kServiceFlagsUsage);
      return 0;
    } else if (a == "--windowed") {
      window.fullscreen = false;
      window_given = true;
    } else if (a == "--fullscreen") {
      window.fullscreen = true;
      window_given = true;
    } else if (a == "--size") {
      long long w = 0, h = 0;
      const auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 160 || h < 120 || w > 7680 || h > 4320)
        return UsageError("play", "--size needs WIDTHxHEIGHT from 160x120 to 7680x4320");
      window.width = static_cast<int>(w);
      window.height = static_cast<int>(h);
      size_given = true;
    } else if (a == "--store") {
      if (!value(v) || v.empty()) return UsageError("play", "--store needs a path");
      if (std::string e; !CheckStorePath(v, e)) return InputError("play", e);
      store_path = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return UsageError("play", "--screenshot needs a file");
      if (std::string e; !CheckWritableFile(v, e)) return InputError("play", "--screenshot: " + e);
      loop.screenshot = v;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > kMaxFrames)
        return UsageError(
            "play",
            fmt::format("--frames needs a whole number of frames from 1 to {}", kMaxFrames));
      loop.frames = n;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return UsageError("play", "--scene needs a scene name");
      const auto& names = SceneNames();
      if (std::find(names.begin(), names.end(), v) == names.end())
        return UsageError(
            "play", fmt::format("no scene named {} (Loader, Menu, Ingame, Showroom or Bikemodel)",
                                Quote(v)));
      scene = v;
      scene_given = true;
    } else if (a == "--input") {
      if (!value(v) || v.empty()) return UsageError("play", "--input needs a file");
      input_path = v;
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return UsageError("play", "--record needs a file");
      if (std::string e; !CheckWritableFile(v, e)) return InputError("play", "--record: " + e);
      record_path = v;
    } else if (a == "--log") {
      if (!value(v) || !CheckLogFlag("play", v)) return kUsageError;
      log_flag = v;
    } else if (a == "--data") {
      if (!value(v)) return UsageError("play", "--data needs a directory");
      if (!UseDataFlag("play", v)) return kUsageError;
    } else if (a == "--dev-page") {
      if (!value(v) || v != "ads") return UsageError("play", "--dev-page needs ads");
      if (!content::PublisherLayerBuilt())
        return UsageError("play", "--dev-page ads: this build has no publisher layer");
      scene = content::kAdsCheckSceneName;
      scene_given = true;
    } else if (a == "--far-view") {
      far_view = true;
    } else if (a == "--quality") {
      long long level = 0;
      if (!value(v) || !ParseInt(v, level) || level < 0 || level > 5)
        return UsageError("play", "--quality takes a quality level from 0 to 5");
      quality = static_cast<int>(level);
    } else {
      return UsageError("play", fmt::format("unknown flag {}", Quote(a)));
    }
  }
  if (flags.mode == "bikemodel" && !scene_given) scene = content::kBikemodelSceneName;
  // A recording is of a race: it opens one unless told otherwise.
  if (record_path && !scene_given) scene = content::kRaceSceneName;
  if (record_path && scene != content::kRaceSceneName)
    return UsageError("play", "--record records races only (the Ingame scene)");

  StartRunLog("play", log_flag, /*use_default=*/true);
  InputScript script;
  if (input_path) {
    if (std::string error; !LoadInputScript(*input_path, script, flags, error))
      return InputError("play", error);
  }
  if (!loop.screenshot.empty()) loop.fixed_frame_dt = 1.0 / 60.0;
  if (!UsePublisherBaseFlag("play", flags.publisher_base)) return kUsageError;
  if (!LoadDesignTablesOrExplain("play")) return kDataError;
  if (!CheckMissionNumber("play", flags.mode, flags.mission)) return kUsageError;
  SimOptions race;
  flags.ApplyTo(race);

  const std::string progress = store_path ? *store_path : engine::DefaultStorePath();
  if (std::string refused = engine::RefusedStorePath(progress); !refused.empty())
    return UsageError("play", refused);
  // The clips are made on worker threads while the window opens and the race builds.
  AudioClips::StartPreload();
  engine::Engine game(std::make_unique<LazyStore>(progress), flags.seed);
  // The window opens at the size the settings page chose, unless --size says otherwise (a
  // damaged file is set aside here, once). Pictures drawn offscreen keep the size they are given.
  const char* video = std::getenv("SDL_VIDEODRIVER");
  if (!size_given && !(video && std::string_view(video) == "offscreen")) {
    PlayerSettings::Values stored;
    if (engine::LoadSettingsFile(engine::DefaultSettingsPath(), stored)) {
      window.width = stored.window_width;
      window.height = stored.window_height;
    }
  }
  std::string error;
  engine::RenderSystem* renderer = engine::AddRenderSystem(game, window, &error);
  if (!renderer) {
    fmt::print(stderr, "throttlestorm play: no game window: {}\n", error);
    return 1;
  }
  // Input first: the interface reads the input it leaves for the frame. A script plays after
  // both, where sim plays it, and the autopilot's tilt comes last.
  engine::AddInputSystem(game);
  // The player's volume, window mode, quality and steering; a window flag given here wins.
  engine::UsePlayerSettings(game, engine::DefaultSettingsPath(), engine::DefaultBindingsPath());
  if (quality) {
    // For this run only: the race scene reads the held value at its start, and nothing saves it
    // unless the settings page saves its own choices. Levels above 2 draw as 2 does.
    game.state<engine::SettingsState>().values.quality =
        static_cast<PlayerSettings::Quality>(std::min(*quality, 2));
    Device::SetQualityLevel(*quality, false);
  }
  if (window_given) {
    Device::SetFullScreen(window.fullscreen);
    Screen::SetFullScreen(window.fullscreen);
  }
  if (size_given) Screen::SetWindowSize(window.width, window.height);
  engine::AddAudioSystem(game, /*use_device=*/true);
  engine::AddPhysicsSystem(game);
  AddGameWebSystem(game, /*open_links=*/true, flags, engine::NetworkMode::Auto);
  PlugServiceStandIns(game, services, progress, /*window=*/true);
  // On a desktop the window mode is the player's alone: a flag, the settings page or the
  // full-screen key choose it, and the first start opens a window. The game's own first-start
  // switch to full screen is for phones.
  game.device().window_mode_chosen = true;
  engine::AddUiSystem(game);
  ScriptDriver* driver = nullptr;
  if (input_path) {
    auto d = std::make_unique<ScriptDriver>(std::move(script.events), "play");
    driver = d.get();
    game.AddSystem(std::move(d));
  }
  AutopilotSystem* autopilot = nullptr;
  if (flags.autopilot || flags.unhurt || far_view) {
    auto a = std::make_unique<AutopilotSystem>(game, flags.autopilot, flags.unhurt, far_view);
    autopilot = a.get();
    game.AddSystem(std::move(a));
  }
  ScriptRecorder* recorder = nullptr;
  if (record_path) {
    auto r = std::make_unique<ScriptRecorder>(game);
    // The autopilot's rides are recorded as tilt, so the recording replays without it.
    RaceFlags recorded = flags;
    recorded.autopilot = false;
    if (!r->Start(*record_path, recorded, error)) {
      if (r->error().empty()) return InputError("play", "--record: " + error);
      fmt::print(stderr, "throttlestorm play: --record: {}\n", error);
      return 1;
    }
    recorder = r.get();
    game.AddSystem(std::move(r));
    auto note = [recorder](const std::string& h) { recorder->Handler(h); };
    if (driver) driver->on_handler = note;
    if (autopilot) autopilot->pilot().on_handler = note;
  }
  content::RegisterAll();
  content::BuildSaveNotice();
  content::BuildScreenToast();
  const bool direct_race = scene == content::kRaceSceneName;
  // A race opened directly takes its mode, look and bike from the flags, as in sim; otherwise
  // the menus choose them.
  if (direct_race) {
    PrepareRace(race);
  } else {
    content::SetRaceTraffic(race.traffic);
    content::SetRaceEnemies(race.enemies);
    ChooseBikemodel(race);
  }
  SceneManager::LoadScene(scene);
  if (direct_race) {
    PlaceBodies(race);
    ChooseBeforeStart(race);
  }
  if (recorder) recorder->WatchButtons();
  const int code = engine::RunWindowLoop(game, *renderer, loop);
  const std::uint64_t hash = game.StateHash();
  Log::Info("play: state_hash {:016x} after {} s of run time", hash, game.clock().real_time);
  if (recorder) recorder->Finish(hash);
  // A recording that stopped part-way is a failed run, as an unwritten screenshot is.
  if (recorder && !recorder->error().empty()) return code == 0 ? 1 : code;
  return code;
}

}  // namespace ts::app
