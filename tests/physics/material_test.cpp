// SPDX-License-Identifier: MIT
// Surfaces: friction and bounce per collider, and how two of them combine in a contact.
#include <algorithm>
#include <cmath>

#include "engine/log_capture.h"
#include "physics_fixture.h"

namespace ts::testing {
namespace {

using MaterialTest = PhysicsTest;

TEST(PhysicsMaterialCombine, GeometricMeanFrictionAndTheLivelierBounce) {
  struct Case {
    PhysicsMaterial a, b;
    double friction, bounciness;
  } cases[] = {
      {{0.6, 0}, {0.6, 0}, 0.6, 0},  // equal surfaces keep their own value
      {{0, 0}, {0.6, 0}, 0, 0},      // ice slides on anything
      {{0.25, 0}, {1, 0}, 0.5, 0},   // not the average (0.625)
      {{0.6, 1}, {0.6, 0}, 0.6, 1},  // a bouncy ball on a dead floor still bounces
      {{0.6, 0.3}, {0.6, 0.5}, 0.6, 0.5},
  };
  for (const Case& c : cases) {
    for (const auto& [x, y] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
      const PhysicsMaterial m = PhysicsMaterial::Combine(x, y);
      EXPECT_DOUBLE_EQ(m.friction, c.friction);
      EXPECT_DOUBLE_EQ(m.bounciness, c.bounciness);
    }
  }
}

// A crate pushed along the ground at 10 slows by the combined friction x g.
TEST_F(MaterialTest, ASlidingCrateLosesFrictionTimesGravityEverySecond) {
  struct Case {
    double crate, ground, speed_after_a_second;
  } cases[] = {
      {0, 0.6, 10},  // frictionless on the default ground: keeps its speed
      {0.6, 0, 10},  // either side frictionless is enough
      {0.5, 0.5, 10 - 0.5 * 9.81},
      {0.25, 1, 10 - 0.5 * 9.81},  // the geometric mean, 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.crate << " on " << c.ground);
    GameObject* ground = Ground(0);
    ground->GetComponent<BoxCollider>()->SetMaterial({c.ground, 0});
    GameObject* crate = Crate({-15, 0.5, 0});
    crate->GetComponent<BoxCollider>()->SetMaterial({c.crate, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    Step(10);  // settled on the ground
    rb->SetVelocity({10, 0, 0});
    Seconds(1);
    EXPECT_NEAR(rb->velocity().x, c.speed_after_a_second, 0.05);
    EXPECT_NEAR(crate->transform().position().y, 0.5, 0.02);
    Destroy(crate);
    Destroy(ground);
    Step();
  }
}

// Each collider of a body has its own surface: a sled's frictionless runner slides though the
// grippy cab above it (the body's first collider) touches nothing.
TEST_F(MaterialTest, TheTouchingColliderDecidesNotTheBodysFirst) {
  for (double runner : {0.0, 0.5}) {
    SCOPED_TRACE(runner);
    GameObject* ground = Ground(0);
    GameObject* sled = CreateObject("sled");
    sled->transform().SetPosition({-15, 0, 0});
    GameObject* cab = CreateObject("cab", &sled->transform());
    cab->transform().SetLocalPosition({0, 1.5, 0});
    cab->AddComponent<BoxCollider>()->SetMaterial({1, 0});
    GameObject* blade = CreateObject("runner", &sled->transform());
    blade->transform().SetLocalPosition({0, 0.25, 0});
    auto* box = blade->AddComponent<BoxCollider>();
    box->SetSize({1, 0.5, 1});
    box->SetMaterial({runner, 0});
    auto* rb = sled->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Step(10);
    rb->SetVelocity({10, 0, 0});
    Seconds(1);
    // Ground 0.6 against the runner: sqrt(0.6 x runner).
    EXPECT_NEAR(rb->velocity().x, 10 - std::sqrt(0.6 * runner) * 9.81, 0.05);
    Destroy(sled);
    Destroy(ground);
    Step();
  }
}

// A ball dropped onto the ground leaves it at bounciness x the speed it arrived with.
TEST_F(MaterialTest, ADroppedBallGivesBackItsBounceOfTheApproachSpeed) {
  struct Case {
    double ball, ground, share;
  } cases[] = {
      {0, 0, 0},
      {1, 0, 1},  // the livelier surface decides
      {0, 1, 1},
      {0.5, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ball << " on " << c.ground);
    GameObject* ground = Ground(0);
    ground->GetComponent<BoxCollider>()->SetMaterial({0.6, c.ground});
    GameObject* ball = Ball({0, 2.5, 0}, 0.5);
    ball->GetComponent<SphereCollider>()->SetMaterial({0.6, c.ball});
    auto* rb = ball->GetComponent<Rigidbody>();
    double arrived = 0, left = 0, top_after = 0;
    for (int i = 0; i < 60; ++i) {
      Step();
      arrived = std::min(arrived, rb->velocity().y);
      left = std::max(left, rb->velocity().y);
      if (left > 0) top_after = std::max(top_after, ball->transform().position().y - 0.5);
    }
    ASSERT_LT(arrived, -6);  // about sqrt(2 g 2)
    // The push out of the ground adds a little to the rebound.
    EXPECT_NEAR(left / -arrived, c.share, 0.08);
    if (c.share == 0) {
      EXPECT_LT(top_after, 0.02);  // a dead ball stays down
    }
    Destroy(ball);
    Destroy(ground);
    Step();
  }
}

TEST_F(MaterialTest, BadSurfacesAreRefusedWithAWarning) {
  GameObject* crate = Crate({0, 5, 0});
  auto* box = crate->GetComponent<BoxCollider>();
  box->SetMaterial({0.2, 0.4});
  engine::LogCapture log;
  for (const PhysicsMaterial& bad :
       {PhysicsMaterial{-0.1, 0}, PhysicsMaterial{std::nan(""), 0}, PhysicsMaterial{INFINITY, 0},
        PhysicsMaterial{0.5, 1.5}, PhysicsMaterial{0.5, -0.2}}) {
    box->SetMaterial(bad);
    EXPECT_DOUBLE_EQ(box->material().friction, 0.2);
    EXPECT_DOUBLE_EQ(box->material().bounciness, 0.4);
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused"));
}

}  // namespace
}  // namespace ts::testing
