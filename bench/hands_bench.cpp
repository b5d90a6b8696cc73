// SPDX-License-Identifier: MIT
// The rider's hands in the first-person view: the frame pass of `hands` (bar and grips) and the
// animator's IK pass solving both arms, on the race's own bike.
#include <chrono>

#include "game/race_setup.h"
#include "bench/bench.h"
#include "engine/testing/test_context.h"
#include "platform/animator.h"
#include "race/camfollow.h"
#include "race/gamecontrol.h"
#include "race/hands.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

Result HandsIK() {
  engine::TestContext ctx = BuiltGame({});
  game::RaceOptions opt;
  opt.traffic = false;
  opt.enemies = false;
  LoadBenchRace(opt);
  ctx.StepSeconds(6);
  Result r;
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  Camfollow* cam = Camfollow::Obj.Get();
  if (!gc || !cam) return r;
  cam->Camview3();
  ctx.StepFrames(2);
  GameObject* rider = gc->Handsobj.Get();
  hands* h = rider ? rider->GetComponent<hands>() : nullptr;
  Animator* anim = rider ? rider->GetComponent<Animator>() : nullptr;
  if (!h || !anim || !anim->hasArms()) return r;
  constexpr int kPerSample = 2000;
  double sink = 0;
  for (int s = 0; s < 41; ++s) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kPerSample; ++i) {
      // Steering swings through the whole range, so the bar and both grips move every pass.
      Gamecontrol::Steerinput = static_cast<float>(((i + s) % 41) / 20.0 - 1);
      h->LateUpdate();
      anim->SolveIK();
      sink += anim->leftArm.hand->transform().position().x;
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (s > 0) r.samples.push_back(us / kPerSample);  // the first sample warms the caches
  }
  Gamecontrol::Steerinput = 0;
  r.extra["checksum"] = sink;
  return r;
}

}  // namespace

void RegisterHandsScenarios() {
  Register({"hands-ik", "us",
            "the rider's hands in the first-person view: one frame pass of the bar and grips "
            "with both arms solved by the animator's IK",
            HandsIK});
}

}  // namespace ts::bench
