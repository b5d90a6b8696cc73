// SPDX-License-Identifier: MIT
#include "game/game.h"

#include <cstdlib>
#include <string_view>

#include "content/game_scenes.h"
#include "content/publisher_data.h"
#include "content/publisher_layer.h"
#include "content/save_notice.h"
#include "content/service_tables.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/input/player_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/services/date_clock.h"
#include "engine/services/playgames_standin.h"
#include "engine/services/push_standin.h"
#include "engine/services/services_file.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/render.h"
#include "platform/scenes.h"

namespace ts::game {

namespace {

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

std::unique_ptr<engine::Store> MakeStore(const GameOptions& o) {
  if (o.store_path) {
    if (o.mode == GameMode::Window) return std::make_unique<LazyStore>(*o.store_path);
    return engine::OpenStore(*o.store_path);
  }
  auto store = std::make_unique<engine::MemoryStore>();
  for (auto& [key, value] : o.store_values) store->Write(key, value);
  return store;
}

// File links are confined to the bundled publisher documents; a window opens links in the
// browser and decodes pictures in the background, a headless run records links and decodes in
// the frame, so a picture ends on the frame its body arrives and runs repeat.
void AddGameWebSystem(engine::Engine& game, bool window, engine::NetworkMode mode) {
  engine::WebSystem& web = engine::AddWebSystem(game, /*open_links=*/window, mode);
  web.SetLocalRoot(content::BundledPublisherDir());
  web.settings().background_decode = window;
}

// Sets the calendar (the option's date, else the machine's in a window and a fixed date
// headless), opens the services file beside the progress file (kept in memory without one), the
// registration, the sign-in answer, and the play-games entry's achievements and leaderboard from
// the tables.
void PlugServiceStandIns(engine::Engine& game, const ServiceOptions& flags,
                         const std::optional<std::string>& progress_path, bool window) {
  auto& clock = game.state<engine::DateClock>();
  Date::Seconds t;
  std::chrono::minutes off;
  if (flags.now && engine::ParseNowFlag(*flags.now, t, off))
    clock.Set(t, off);
  else if (window)
    clock.SetFromMachine();
  // Only the publisher layer talks to the push and play-games stand-ins.
  if (!content::PublisherLayerBuilt()) return;
  if (progress_path) game.state<engine::ServicesFile>().Open(*progress_path);
  game.state<engine::PushStandIn>().SetMode(
      flags.push == "unregistered" ? engine::PushMode::Unregistered
      : flags.push == "failing"    ? engine::PushMode::Failing
                                   : engine::PushMode::Registered);
  game.state<engine::PlayGamesStandIn>().SetSignInAnswer(
      flags.signin == "accept"    ? engine::SignInAnswer::Accept
      : flags.signin == "decline" ? engine::SignInAnswer::Decline
                                  : engine::SignInAnswer::Ask);
  if (const PublisherSettings* s = content::Services())
    game.state<engine::PlayGamesStandIn>().SetCatalogue(
        {s->achievements.begin(), s->achievements.end()}, s->leaderboard);
}

// The window's own settings: the player's volume, window mode, quality and steering, and the
// size the settings page chose; a flag given for this run wins.
void ApplyWindowSettings(engine::Engine& game, const GameOptions& o) {
  engine::UsePlayerSettings(game, engine::DefaultSettingsPath(), engine::DefaultBindingsPath());
  if (o.quality) {
    // For this run only: the race scene reads the held value at its start, and nothing saves it
    // unless the settings page saves its own choices. Levels above 2 draw as 2 does.
    game.state<engine::SettingsState>().values.quality =
        static_cast<PlayerSettings::Quality>(std::min(*o.quality, 2));
    Device::SetQualityLevel(*o.quality, false);
  }
  if (o.window_mode_given) {
    Device::SetFullScreen(o.window.fullscreen);
    Screen::SetFullScreen(o.window.fullscreen);
  }
  if (o.size_given) Screen::SetWindowSize(o.window.width, o.window.height);
}

void AddHarness(Game& g, const GameOptions& o) {
  engine::Engine& game = *g.engine;
  if (o.script || o.mode == GameMode::Headless) {
    auto d = std::make_unique<ScriptDriver>(o.script.value_or(std::vector<ScriptEvent>{}),
                                            o.command);
    g.driver = d.get();
    game.AddSystem(std::move(d));
  }
  if (o.autopilot || o.unhurt || o.far_view) {
    auto a = std::make_unique<AutopilotSystem>(game, o.autopilot, o.unhurt, o.far_view);
    g.autopilot = a.get();
    game.AddSystem(std::move(a));
  }
  if (o.record_path) {
    auto r = std::make_unique<ScriptRecorder>(game);
    g.recorder = r.get();
    game.AddSystem(std::move(r));
    if (!g.recorder->Start(*o.record_path, o.record_flags, g.error)) {
      g.failure = g.recorder->error().empty() ? Game::Failure::RecordingRefused
                                              : Game::Failure::RecordingFailed;
      return;
    }
    // The recording hears every handler the script and the autopilot press.
    auto note = [rec = g.recorder](const std::string& h) { rec->Handler(h); };
    if (g.driver) g.driver->on_handler = note;
    if (g.autopilot) g.autopilot->pilot().on_handler = note;
  }
}

}  // namespace

Game BuildGame(const GameOptions& o) {
  Game g;
  const bool window = o.mode == GameMode::Window;
  // The clips are made on worker threads while the window opens and the race builds.
  if (window) AudioClips::StartPreload();
  g.engine = std::make_unique<engine::Engine>(MakeStore(o), o.seed);
  engine::Engine& game = *g.engine;
  if (window) {
    engine::WindowOptions w = o.window;
    // The window opens at the size the settings page chose, unless the options say otherwise (a
    // damaged file is set aside here, once). Pictures drawn offscreen keep the size given.
    const char* video = std::getenv("SDL_VIDEODRIVER");
    if (!o.size_given && !(video && std::string_view(video) == "offscreen")) {
      PlayerSettings::Values stored;
      if (engine::LoadSettingsFile(engine::DefaultSettingsPath(), stored)) {
        w.width = stored.window_width;
        w.height = stored.window_height;
      }
    }
    g.renderer = engine::AddRenderSystem(game, w, &g.error);
    if (!g.renderer) {
      g.failure = Game::Failure::Window;
      return g;
    }
    engine::AddInputSystem(game);
    ApplyWindowSettings(game, o);
    engine::AddAudioSystem(game, /*use_device=*/true);
    engine::AddPhysicsSystem(game);
    AddGameWebSystem(game, /*window=*/true, o.network);
    PlugServiceStandIns(game, o.services, o.store_path, /*window=*/true);
    // On a desktop the window mode is the player's alone: a flag, the settings page or the
    // full-screen key choose it, and the first start opens a window. The game's own first-start
    // switch to full screen is for phones.
    game.device().window_mode_chosen = true;
    engine::AddUiSystem(game, std::make_unique<engine::ui::GlRenderer>());
  } else if (o.mode == GameMode::Headless) {
    // Sources keep their state; no device is opened, and no voice is mixed for nobody.
    engine::AddAudioSystem(game, false).SetMixWithoutBackend(false);
    // Physics is simulation, not a device: a headless race runs it too, deterministically.
    engine::AddPhysicsSystem(game);
    AddGameWebSystem(game, /*window=*/false, o.network);
    PlugServiceStandIns(game, o.services, o.store_path, /*window=*/false);
    if (o.interface) engine::AddUiSystem(game);
  } else {
    g.bench_window = o.window;
    if (!o.window_later) OpenBenchWindow(g);
    engine::AddAudioSystem(game, false);
    engine::AddPhysicsSystem(game);
    engine::AddUiSystem(game, std::make_unique<engine::ui::GlRenderer>());
  }
  AddHarness(g, o);
  if (g.failure != Game::Failure::None) return g;
  content::RegisterAll();
  if (o.mode != GameMode::Bench) {
    // As in a window, so a recorded ride replays headless to the same hash.
    content::BuildSaveNotice();
    if (window) content::BuildScreenToast();
  }
  return g;
}

engine::RenderSystem* OpenBenchWindow(Game& g) {
  engine::WindowOptions w = g.bench_window;
  w.offscreen = true;
  w.vsync = false;
  g.renderer = engine::AddRenderSystem(*g.engine, w, &g.error);
  return g.renderer;
}

std::vector<std::string> SystemNames(const engine::Engine& game) {
  std::vector<std::string> names;
  for (const auto& s : game.systems()) names.emplace_back(s->name());
  return names;
}

void OpenRace(const RaceOptions& race) {
  PrepareRace(race);
  SceneManager::LoadScene(content::kRaceSceneName);
  PlaceBodies(race);
  ChooseBeforeStart(race);
}

}  // namespace ts::game
