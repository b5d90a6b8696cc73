// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/gfx_scene.h"
#include "engine/testing/test_context.h"
#include "platform/particles.h"
#include "platform/random.h"

namespace ts {
namespace {

// A long-lived, still emitter: only what the test sets moves the numbers.
ParticleSystem* MakeEmitter(const Vec3& pos = {}) {
  GameObject* o = CreateObject("fx");
  o->transform().SetPosition(pos);
  auto* ps = o->AddComponent<ParticleSystem>();
  // Both times outlast every run here (at most 2.6 s), so unless a test shortens them no particle
  // dies of age and no cycle ends.
  ps->startLifetime = 100;
  ps->startSpeed = 0;
  ps->rateOverTime = 0;
  ps->duration = 1000;
  ps->randomSeed = 3;
  return ps;
}

TEST(Particles, ContinuousEmissionFollowsTheRate) {
  engine::TestContext ctx;
  ParticleSystem* ps = MakeEmitter();
  ps->rateOverTime = 50;
  ctx.StepSeconds(1.0);
  // 50 a second for 1 s makes 50; the slack of one allows for a particle falling due right at the
  // last frame.
  EXPECT_NEAR(ps->particleCount(), 50, 1);
  ps->emissionEnabled = false;
  const int before = ps->particleCount();
  ctx.StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), before);
  // Switching emission off is not a stop: the system goes on playing and only isEmitting turns
  // false.
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
}

TEST(Particles, BurstsFireOncePerCycleAndNonLoopingEffectsStop) {
  struct Case {
    bool loop;
    double run;
    int expected;
  };
  // With a cycle of 1 s the burst falls due at 0.5, 1.5 and 2.5, so 2.6 s of looping gives 3 * 7 =
  // 21, while a single cycle gives 7.
  for (const Case& c : {Case{true, 2.6, 3 * 7}, Case{false, 2.6, 7}}) {
    engine::TestContext ctx;
    ParticleSystem* ps = MakeEmitter();
    ps->duration = 1;
    ps->loop = c.loop;
    ps->bursts = {{0.5, 7}};
    ctx.StepSeconds(c.run);
    EXPECT_EQ(ps->particleCount(), c.expected) << (c.loop ? "looping" : "one cycle");
    EXPECT_EQ(ps->isPlaying(), c.loop);
    // Holds for the stopped effect too, since its seven particles have a lifetime of 100 and are
    // still there.
    EXPECT_TRUE(ps->IsAlive());
  }
}

TEST(Particles, StopClearEmitAndLifetimes) {
  engine::TestContext ctx;
  ParticleSystem* ps = MakeEmitter();
  ps->startLifetime = 0.5;
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Stop();
  ctx.StepSeconds(0.25);
  EXPECT_EQ(ps->particleCount(), 10);  // stopping lets live particles finish
  // 0.65 s in all, past the lifetime of 0.5.
  ctx.StepSeconds(0.4);
  EXPECT_EQ(ps->particleCount(), 0);  // ... and they die at their lifetime
  EXPECT_FALSE(ps->IsAlive());
  ps->Emit(5);  // emits while stopped
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 4;
  // The count is back at zero after Stop(true), so the cap alone decides how many of the ten
  // appear.
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, GravityPullsAndSpeedFollowsTheForwardAxis) {
  engine::TestContext ctx;
  ParticleSystem* fall = MakeEmitter({0, 10, 0});
  fall->gravityModifier = 1;
  // With no radius the particle starts exactly at the emitter, which the expected positions below
  // rely on.
  fall->shapeRadius = 0;
  fall->Emit(1);
  ParticleSystem* shot = MakeEmitter({0, 0, 0});
  shot->transform().SetEulerAngles({0, 90, 0});  // forward is +x
  shot->startSpeed = 4;
  shot->shapeAngle = 0;
  shot->shapeRadius = 0;
  shot->Emit(1);
  ctx.StepSeconds(1.0);
  const double t = 1.0;
  // 10 - 4.905 = 5.095; the wide tolerance leaves room for the error of moving in frame steps,
  // which constant speed below does not have.
  EXPECT_NEAR(fall->particles()[0].position.y, 10 - 0.5 * 9.81 * t * t, 0.1);
  EXPECT_NEAR(shot->particles()[0].position.x, 4 * t, 1e-6);
  EXPECT_NEAR(shot->particles()[0].position.z, 0, 1e-6);
}

TEST(Particles, GroundCollisionBouncesAndNeverSinks) {
  engine::TestContext ctx;
  ParticleSystem* ps = MakeEmitter({0, 1, 0});
  ps->transform().SetEulerAngles({90, 0, 0});  // straight down
  ps->startSpeed = 5;
  ps->shapeAngle = 0;
  ps->shapeRadius = 0;
  ps->gravityModifier = 1;
  ps->collisionEnabled = true;
  ps->collideWithGround = true;
  ps->bounce = 0.5;
  ps->Emit(1);
  double lowest = 1;
  bool went_up = false;
  // Looks after every single frame, as a dip below the ground or a brief rise could be missed by
  // checking only at the end.
  for (int i = 0; i < 60; ++i) {
    ctx.StepFrames(1);
    lowest = std::min(lowest, ps->particles()[0].position.y);
    went_up = went_up || ps->particles()[0].velocity.y > 0;
  }
  EXPECT_GE(lowest, 0.0);
  EXPECT_TRUE(went_up);
}

// Collisions reported to behaviours on the effect's object.
class PelletCatcher : public Component, public ParticleCollisionHandler {
 public:
  // Fetches the events against `other` from the system on the same object and adds up their
  // number, so the total is right whether hits arrive in one call or several.
  void OnParticleCollision(GameObject& other) override {
    ParticleSystem* ps = gameObject().GetComponent<ParticleSystem>();
    std::vector<ParticleCollisionEvent> events;
    hits += ps->GetCollisionEvents(other, events);
    for (auto& e : events) last_z = e.intersection.z;
    others.push_back(&other);
  }
  int hits = 0;
  double last_z = 0;
  std::vector<GameObject*> others;
};

TEST(Particles, SurfaceQueryHitsReachHandlersAndListeners) {
  engine::TestContext ctx;
  GameObject* wall = CreateObject("wall");
  std::uint32_t mask_seen = 0;
  // A wall across z = 5, as physics would report it.
  ParticleSystem::SetRayQuery(
      [&](const Vec3& from, const Vec3& to, std::uint32_t mask, ParticleRayHit& hit) {
        mask_seen = mask;
        // A path ending on the wall counts and one starting on it does not, so a crossing is
        // reported once. From z 4.8 to 5.3, f is 0.2 / 0.5 = 0.4, which puts the hit at z = 5.
        if (from.z < 5 && to.z >= 5) {
          const double f = (5 - from.z) / (to.z - from.z);
          hit = {from + (to - from) * f, {0, 0, -1}, wall};
          return true;
        }
        return false;
      });
  ParticleSystem* ps = MakeEmitter();
  ps->startSpeed = 30;
  ps->shapeAngle = 0;
  ps->shapeRadius = 0;
  ps->collisionEnabled = true;
  ps->sendCollisionMessages = true;
  ps->collidesWith = 1u << 12;
  ps->lifetimeLoss = 1;  // a pellet is spent on its first hit
  auto* catcher = ps->gameObject().AddComponent<PelletCatcher>();
  int heard = 0;
  ps->AddCollisionListener([&](GameObject& other) { heard += &other == wall; });
  ctx.StepFrames(2);
  ps->Emit(3);
  // At speed 30 this covers up to 15 units, well past the wall at 5.
  ctx.StepSeconds(0.5);
  EXPECT_EQ(mask_seen, 1u << 12);
  EXPECT_EQ(catcher->hits, 3);
  EXPECT_NEAR(catcher->last_z, 5, 1e-9);
  ASSERT_FALSE(catcher->others.empty());
  EXPECT_EQ(catcher->others[0], wall);
  // At least one, not three: hits on the same object may share a call.
  EXPECT_GE(heard, 1);
  EXPECT_EQ(ps->particleCount(), 0);  // spent
}

TEST(Particles, SeededAndSeparateFromTheGameRandomSequence) {
  // Returns the game's next random number after an optional effect has run. Each run seeds the
  // context with 42, so a differing result would mean the effect had drawn from the game's
  // sequence.
  auto run = [](bool with_fx, std::uint64_t fx_seed, std::vector<Vec3>* out) {
    engine::TestContext ctx(42);
    if (with_fx) {
      ParticleSystem* ps = MakeEmitter();
      ps->randomSeed = fx_seed;
      // A speed range and a sphere make positions depend on random draws; without them different
      // seeds could look alike.
      ps->startSpeed = {1, 5};
      ps->shape = ParticleShape::Sphere;
      ps->rateOverTime = 100;
      ctx.StepSeconds(0.5);
      for (const Particle& p : ps->particles()) out->push_back(p.position);
    }
    return Random::Range(0, 1000000);
  };
  std::vector<Vec3> a, b, c;
  const int plain = run(false, 0, nullptr);
  EXPECT_EQ(run(true, 9, &a), plain);  // effects draw from their own generator
  run(true, 9, &b);
  run(true, 10, &c);
  // Two empty lists would be equal and prove nothing.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(Particles, HidingClearsAndShowingReplays) {
  engine::TestContext ctx;
  ParticleSystem* ps = MakeEmitter();
  ps->rateOverTime = 30;
  ctx.StepSeconds(0.5);
  EXPECT_GT(ps->particleCount(), 0);
  // A reference, so the counts below see the list as it changes.
  auto& listed = engine::GfxScene::Get().particles;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ps), 1);
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ps), 0);
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  // Zero rather than 0.5: showing starts the effect over instead of resuming it.
  EXPECT_EQ(ps->time(), 0);
}

}  // namespace
}  // namespace ts
