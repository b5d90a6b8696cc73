// Race scenarios: the race scene headless with the bike riding and no traffic.
#include <chrono>

#include "app/sim_report.h"
#include "bench/bench.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/headless/test_context.h"
#include "engine/physics/physics_system.h"
#include "hud/uicontrol.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "race/gamecontrol.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

// 60 frames per second: most frames take one 0.02 s physics step, every sixth none.
Result RaceRide() {
  engine::TestContext ctx(1, nullptr, 1.0 / 60.0);
  engine::AddAudioSystem(ctx.engine(), false);
  engine::AddPhysicsSystem(ctx.engine());
  content::RegisterAll();
  app::SimOptions opt;
  opt.traffic = false;
  app::PrepareRace(opt);
  PlayerPrefs::SetInt("IsHelpShown", 1);
  SceneManager::LoadScene(content::kRaceSceneName);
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

}  // namespace

void RegisterRaceScenarios() {
  Register({"race-ride", "ms",
            "one 60 fps frame of the race scene with the bike riding (and weaving), no traffic",
            RaceRide});
}

}  // namespace ts::bench
