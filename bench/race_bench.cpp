// SPDX-License-Identifier: MIT
// Race scenarios: the race scene headless with the bike riding and no traffic, and the whole
// race with traffic drawn offscreen as a window shows it.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "game/race_setup.h"
#include "bench/bench.h"
#include "content/game_scenes.h"
#include "engine/gfx/render_system.h"
#include "engine/log_capture.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "race/gamecontrol.h"

namespace ts::bench {

void LoadBenchRace(const game::RaceOptions& opt) {
  game::PrepareRace(opt);
  PlayerPrefs::SetInt("IsHelpShown", 1);
  SceneManager::LoadScene(content::kRaceSceneName);
}

namespace {

using Clock = std::chrono::steady_clock;

// 60 frames per second: most frames take one 0.02 s physics step, every sixth none.
Result RaceRide() {
  engine::TestContext ctx = BuiltGame({});
  game::RaceOptions opt;
  opt.traffic = false;
  LoadBenchRace(opt);
  ctx.StepSeconds(6);  // past the countdown
  Result r;
  if (!Gamecontrol::Obj || Gamecontrol::Intronow) return r;
  if (UIcontrol* ui = UIcontrol::Obj.Get()) ui->ShowTitlcontrol();
  UIcontrol::Obj->Leftmove();
  const std::int64_t steps0 = ctx.clock().physics_steps;
  for (int i = 0; i < 1800; ++i) {
    // Weave between the edges so steering, lean and the band all do their work.
    if (i % 300 == 0) {
      UIcontrol::Obj->Idlenow();
      if ((i / 300) % 2)
        UIcontrol::Obj->Leftmove();
      else
        UIcontrol::Obj->Rightmove();
    }
    auto t0 = Clock::now();
    ctx.engine().Frame(1.0 / 60.0);
    r.samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  r.extra["physics_steps"] = ctx.clock().physics_steps - steps0;
  r.extra["distance"] = Gamecontrol::Travelleddistance;
  return r;
}

// Processor time of the whole process (every thread: the game and the rasteriser's), ms.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The real race, two-way traffic, ridden by the autopilot (unhurt) at 60 frames a second, with
// the window's interface; Draw() opens the window, drawing offscreen at 1280x720. Unhurt: the
// shield does not stop enemy shots, and without the harness sparing the bike the riders shot it
// down within the first minute and the frames timed were those of the results page over a still
// road.
struct DrawnRace {
  static constexpr double kFrame = 1.0 / 60.0;
  game::Game g;

  explicit DrawnRace(bool night) {
    engine::SetMinimumLogLevel(LogLevel::Warning);
    game::GameOptions o;
    o.mode = game::GameMode::Bench;
    o.window_later = true;
    o.seed = 7;
    o.autopilot = true;
    o.unhurt = true;
    g = game::BuildGame(o);
    AudioClips::Preload();
    game::RaceOptions race;
    race.two_way = true;
    race.night = night;
    LoadBenchRace(race);
  }
  ~DrawnRace() {
    Menupage::Nightmode = Menupage::Checkistwoway = false;
    Gamecontrol::Gamestopnow = false;
  }
  engine::RenderSystem* gfx() { return g.renderer; }
  // With `present` every frame is shown as a window shows it (SDL's offscreen driver swaps too);
  // without, frames are only drawn, and the caller waits for them.
  bool Draw(Result& r, bool present) {
    if (!game::OpenBenchWindow(g)) r.extra["error"] = g.error;
    // Whatever the race scene chose at its start, the bench draws at the level it was given.
    Device::SetQualityLevel(Chosen().quality, true);
    r.extra["quality"] = Chosen().quality;
    if (g.renderer) g.renderer->SetPresent(present);
    return g.renderer != nullptr;
  }
  void Frame() { g.engine->Frame(kFrame); }
};

// 60 s headless, then drawn: frames timed end to end (the game frame, the GL calls and the
// software rasteriser finishing), then split into phases.
void RaceRenderLook(bool night, Result& r) {
  DrawnRace race(night);
  for (int i = 0; i < 60 * 60; ++i) race.Frame();
  if (!race.Draw(r, false)) return;
  engine::RenderSystem* gfx = race.gfx();
  for (int i = 0; i < 30; ++i) race.Frame();  // uploads and shader builds
  std::vector<double> ends;
  const double cpu0 = CpuMs();
  for (int i = 0; i < 300; ++i) {
    const auto t0 = Clock::now();
    race.Frame();
    gfx->Finish();
    ends.push_back(Ms(t0, Clock::now()));
  }
  const double cpu_per_frame = (CpuMs() - cpu0) / 300;
  gfx->SetPhaseTiming(true);
  std::vector<double> game_ms, scene, overlay;
  for (int i = 0; i < 120; ++i) {
    const auto t0 = Clock::now();
    race.Frame();
    const double all = Ms(t0, Clock::now());
    const engine::RenderStats& s = gfx->stats();
    scene.push_back(s.scene_ms);
    overlay.push_back(s.overlay_ms);
    game_ms.push_back(all - s.scene_ms - s.overlay_ms);
  }
  const engine::RenderStats& s = gfx->stats();
  nlohmann::ordered_json& look = r.extra[night ? "night" : "day"];
  look["median_ms"] = Median(ends);
  // All threads' processor time per frame: the work, whatever else the machine is doing.
  look["cpu_ms_per_frame"] = cpu_per_frame;
  look["game_median_ms"] = Median(game_ms);
  look["scene_median_ms"] = Median(scene);
  look["overlay_median_ms"] = Median(overlay);
  look["drawn"] = s.instances;
  look["culled"] = s.culled;
  look["batches"] = s.batches;
  look["triangles"] = s.triangles;
  look["lights"] = s.lights;
  look["particles"] = s.particles;
  look["size"] = std::to_string(gfx->drawableWidth()) + "x" + std::to_string(gfx->drawableHeight());
  r.samples.insert(r.samples.end(), ends.begin(), ends.end());
  if (Gamecontrol::Obj) look["player_z"] = Gamecontrol::Obj->transform().position().z;
  // Frames of a race already over are not the race picture.
  look["racing"] = Gamecontrol::Obj && !Gamecontrol::Gamestopnow && !Gamecontrol::Obj->IsCrashed;
}

Result RaceRender() {
  Result r;
  RaceRenderLook(false, r);
  RaceRenderLook(true, r);
  return r;
}

// Resident memory of the process, MB.
double RssMb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Riding in a window for five minutes of game time, drawn from the first frame: the resident
// memory then against after 30 s.
Result WindowMemory() {
  Result r;
  DrawnRace race(false);
  if (!race.Draw(r, true)) return r;
  for (int i = 0; i < 30 * 60; ++i) race.Frame();
  const double at30 = RssMb();
  for (int i = 30 * 60; i < 300 * 60; ++i) race.Frame();
  const double at300 = RssMb();
  r.samples = {at300};
  r.extra["rss_30s_mb"] = at30;
  r.extra["ratio"] = at30 > 0 ? at300 / at30 : 0;
  return r;
}

}  // namespace

void RegisterRaceScenarios() {
  Register({"race-render", "ms",
            "the race (two-way traffic, autopilot, 60 s in) drawn offscreen at 1280x720 with "
            "its interface, day and night: a frame end to end, and its game, 3D and overlay "
            "phases",
            RaceRender});
  Register({"window-memory", "MB",
            "resident memory after riding the drawn race (as race-render, day) for 5 minutes of "
            "game time, and its ratio to after 30 s",
            WindowMemory});
  Register({"race-ride", "ms",
            "one 60 fps frame of the race scene with the bike riding (and weaving), no traffic",
            RaceRide});
}

}  // namespace ts::bench
