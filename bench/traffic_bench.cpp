// SPDX-License-Identifier: MIT
// Endless races with traffic: the frame cost in the sixtieth minute against the second, and
// how fast a race simulates headless. Both ride the race scene with the autopilot.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "game/race_setup.h"
#include "bench/bench.h"
#include "content/game_scenes.h"
#include "core/gamemanager.h"
#include "enemies/aicontrol.h"
#include "enemies/createaiplayer.h"
#include "engine/engine.h"
#include "engine/log_capture.h"
#include "hud/uicontrol.h"
#include "platform/audio.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/trafficsleep.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

struct Race {
  game::Game g;
  engine::Engine& game;

  explicit Race(bool two_way, bool unhurt, bool enemies = true)
      : g(Built(unhurt)), game(*g.engine) {
    AudioClips::Preload();  // as a windowed start does, so no timed frame synthesises a clip
    game::RaceOptions opt;
    opt.two_way = two_way;
    opt.enemies = enemies;
    LoadBenchRace(opt);
    game.Frame(kFrame);
  }
  static game::Game Built(bool unhurt) {
    engine::SetMinimumLogLevel(LogLevel::Warning);
    game::GameOptions o;
    o.seed = 7;
    o.autopilot = true;
    o.unhurt = unhurt;
    return game::BuildGame(o);
  }
  // The shield does not stop enemy shots: unhurt spares the bike them too.
  void SetUnhurt(bool on) { g.autopilot->SetUnhurt(on); }
  double Frame() {
    const auto t0 = Clock::now();
    game.Frame(kFrame);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
};

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

Result Endless60() {
  Race race(true, true);
  const int per_minute = static_cast<int>(60 / kFrame);
  std::vector<double> second, last;
  double rss5 = 0;
  for (int minute = 0; minute < 60; ++minute) {
    for (int f = 0; f < per_minute; ++f) {
      const double ms = race.Frame();
      if (minute == 1) second.push_back(ms);
      if (minute == 59) last.push_back(ms);
    }
    if (minute == 4) rss5 = PeakRssMb();  // what a five-minute race peaks at
  }
  Result r;
  r.samples = last;
  const double m2 = Median(second), m60 = Median(last);
  r.extra["median_second_minute_ms"] = m2;
  r.extra["ratio"] = m2 > 0 ? m60 / m2 : 0;
  r.extra["peak_rss_mb"] = PeakRssMb();
  r.extra["peak_rss_5min_mb"] = rss5;
  r.extra["rss_ratio"] = rss5 > 0 ? PeakRssMb() / rss5 : 0;
  if (AIvehilcecontrol* ai = AIvehilcecontrol::Obj.Get()) {
    r.extra["vehicles_created"] = ai->vehicles_created;
    r.extra["vehicles_active"] = ai->ActiveVehicleCount();
    r.extra["sleeping"] = ai->sleep().sleeping();
    r.extra["awake"] = ai->sleep().awake();
  }
  if (CreateAIplayer* s = CreateAIplayer::Instance.Get()) {
    r.extra["enemies_created"] = s->created;
    r.extra["enemies_alive"] = s->Alive();
    r.extra["enemies_crashed"] = AIcontrol::Crashedcount;
    r.extra["enemies_skipped_at_cap"] = s->skipped_at_cap;
  }
  if (Gamecontrol::Obj) r.extra["player_z"] = Gamecontrol::Obj->transform().position().z;
  return r;
}

// Twelve riders held around the player (from 4 behind to 34 ahead, all inside the firing
// window), swerving through two-way traffic and firing their bursts, against the same race
// without enemies. The riders cannot be shot down here, so no slow motion blurs the figure.
std::vector<double> CrowdFrames(bool enemies, int warm, int frames, int* firing_frames) {
  Race race(true, true, enemies);
  for (int f = 0; f < warm; ++f) race.Frame();
  std::vector<AIcontrol*> riders;
  if (CreateAIplayer* s = CreateAIplayer::Instance.Get()) {
    // Only these twelve: the schedules stop and the warm-up's riders leave.
    s->CancelInvoke();
    if (GameManager* gm = GameManager::Instance.Get()) {
      for (const Handle<GameObject>& h : gm->AIList)
        if (GameObject* o = h.Get()) Destroy(o);
      gm->AIList.clear();
    }
    const double z = Gamecontrol::Obj ? Gamecontrol::Obj->transform().position().z : 0;
    for (int i = 0; i < 12; ++i) {
      s->AIPos = {static_cast<double>(i % 10 - 5), 0, z - 4 + 38.0 * i / 12};
      if (GameObject* o =
              s->Spawn(s->EnemyBasicNames[static_cast<std::size_t>(i) % s->EnemyBasicNames.size()],
                       nullptr, true))
        riders.push_back(o->GetComponent<AIcontrol>());
    }
  }
  std::vector<double> ms;
  for (int f = 0; f < frames; ++f) {
    for (AIcontrol* ai : riders) {
      ai->PlayerHealth = 100;  // never shot down
      // Held in the window: the player's speed, whatever their station keeping asks.
      if (Gamecontrol::Obj) ai->speed = Gamecontrol::Obj->speed;
    }
    ms.push_back(race.Frame());
    for (AIcontrol* ai : riders) *firing_frames += ai->isFiring;
  }
  return ms;
}

Result EnemiesCrowd() {
  const int warm = static_cast<int>(30 / kFrame), frames = static_cast<int>(60 / kFrame);
  int firing = 0, none = 0;
  const std::vector<double> base = CrowdFrames(false, warm, frames, &none);
  Result r;
  r.samples = CrowdFrames(true, warm, frames, &firing);
  const double with = Median(r.samples), without = Median(base);
  r.extra["median_without_enemies_ms"] = without;
  r.extra["added_ms"] = with - without;
  // Share of rider-frames spent in a burst: 2 s of every 5 is 0.4.
  r.extra["firing_share"] = static_cast<double>(firing) / (12.0 * frames);
  return r;
}

// Rides 59 minutes unhurt, then crashes: the race stops, traffic freezes, the resume offer is
// taken (a watched video) and the race rides on for a minute. Every frame from the crash on
// is a sample.
Result StopResume60() {
  Race race(true, true);
  const int per_minute = static_cast<int>(60 / kFrame);
  for (int f = 0; f < 59 * per_minute; ++f) race.Frame();
  Result r;
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  UIcontrol* ui = UIcontrol::Obj.Get();
  AIvehilcecontrol* ai = AIvehilcecontrol::Obj.Get();
  if (!gc || !ui || !ai) return r;
  r.extra["sleeping_before"] = ai->sleep().sleeping();
  race.SetUnhurt(false);
  gc->Dontcrashnow = false;
  gc->DecreasePlayerHealth(100);
  bool offered = false, resumed = false;
  int after_resume = 0, stopped_frames = 0;
  while (after_resume < per_minute && r.samples.size() < static_cast<std::size_t>(3 * per_minute)) {
    r.samples.push_back(race.Frame());
    if (Gamecontrol::Gamestopnow) ++stopped_frames;
    if (!offered && ui->Resumpageset && ui->Resumpageset->activeSelf()) {
      offered = true;
      ui->OnResumeVideo(true);  // the video was watched to the end
    }
    if (offered && !Gamecontrol::Gamestopnow && !resumed) {
      resumed = true;
      race.SetUnhurt(true);  // the minute after is for the frame cost, not the autopilot's luck
    }
    if (resumed) ++after_resume;
  }
  r.extra["resumed"] = resumed && !gc->IsCrashed;
  r.extra["stopped_seconds"] = stopped_frames * kFrame;
  r.extra["sleeping_after"] = ai->sleep().sleeping();
  r.extra["awake_after"] = ai->sleep().awake();
  r.extra["frames_over_33ms"] =
      std::count_if(r.samples.begin(), r.samples.end(), [](double ms) { return ms > 33; });
  return r;
}

Result SimSpeed() {
  Race race(true, true);
  const auto t0 = Clock::now();
  const int frames = static_cast<int>(600 / kFrame);
  for (int f = 0; f < frames; ++f) {
    race.game.Frame(kFrame);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  Result r;
  r.samples = {600 / wall};
  r.extra["wall_seconds"] = wall;
  return r;
}

}  // namespace

void RegisterTrafficScenarios() {
  Register({"endless-60min", "ms",
            "a 60-minute two-way endless race (autopilot, unhurt): frame cost of the last minute",
            Endless60});
  Register({"stop-resume-60min", "ms",
            "a crash, the resume offer taken and a minute's riding in the sixtieth minute of a "
            "two-way race: every frame from the crash",
            StopResume60});
  Register({"enemies-crowd", "ms",
            "one 60 fps frame of twelve enemy riders around the player in two-way traffic, "
            "avoiding and firing (adds added_ms over the same race without enemies)",
            EnemiesCrowd});
  Register({"endless-sim-speed", "s",
            "game seconds simulated per wall second over a 10-minute two-way race", SimSpeed});
}

}  // namespace ts::bench
