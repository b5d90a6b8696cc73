// SPDX-License-Identifier: MIT
#include <cmath>

#include "engine/log_capture.h"
#include "physics_fixture.h"

namespace ts::testing {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnTheGround) {
  Ground(0);
  GameObject* ball = Ball({0, 3, 0}, 0.5);
  Step();
  // One step of free fall: v = g dt, y moved by v dt (semi-implicit Euler).
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81 * 0.02, 1e-9);
  EXPECT_NEAR(ball->transform().position().y, 3 - 9.81 * 0.02 * 0.02, 1e-9);
  Seconds(3);
  EXPECT_NEAR(ball->transform().position().y, 0.5, 0.02);
  EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().Length(), 0.05);
}

TEST_F(RigidbodyTest, GravitySwitchAndWorldGravity) {
  GameObject* a = Ball({0, 10, 0});
  GameObject* b = Ball({5, 10, 0});
  b->GetComponent<Rigidbody>()->SetUseGravity(false);
  Physics::SetGravity({0, -2, 0});
  Step(50);
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().y, -2, 1e-9);
  EXPECT_EQ(b->transform().position(), (Vec3{5, 10, 0}));
}

// Every way of adding a force changes the velocity by the documented amount in one step.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    double mass;
    double expected_dv;  // for an argument of 30 along +z
  };
  const Case cases[] = {
      {ForceMode::Force, 2, 30.0 / 2 * 0.02}, {ForceMode::Acceleration, 2, 30.0 * 0.02},
      {ForceMode::Impulse, 2, 30.0 / 2},      {ForceMode::VelocityChange, 2, 30.0},
      {ForceMode::Impulse, 250, 30.0 / 250},
  };
  for (const Case& c : cases) {
    GameObject* o = Ball({0, 100, 0}, 0.5, c.mass);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 5});
    rb->AddForce({0, 0, 30}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().z, 5 + c.expected_dv, 1e-9) << static_cast<int>(c.mode);
    Destroy(o);
  }
}

// The bike's push-back on hitting a car: an impulse of -30 x mass takes 30 off the speed,
// whatever the mass, after the controller set its speed in the same step.
TEST_F(RigidbodyTest, ImpulseOfMinusThirtyTimesMassTakesThirtyOffTheVelocity) {
  for (double mass : {1.0, 7.5, 320.0}) {
    GameObject* bike = Crate({0, 50, 0}, {1, 1, 2}, mass);
    auto* rb = bike->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 40});
    Step();
    rb->AddForce(Vec3::Forward() * (-30 * rb->mass()), ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity().z, 10, 1e-9) << mass;
    Destroy(bike);
  }
}

TEST_F(RigidbodyTest, DragMultipliesVelocityEachStep) {
  struct Case {
    double drag;
    double after_one_step;
  };
  // max(0, 1 - drag * dt): 15 per step of a blocked vehicle's probe, and beyond 1 / dt.
  const Case cases[] = {{0, 20}, {15, 20 * 0.7}, {45, 20 * 0.1}, {60, 0}, {500, 0}};
  for (const Case& c : cases) {
    GameObject* car = Crate({0, 10, 0});
    auto* rb = car->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(c.drag);
    rb->SetVelocity({0, 0, 20});
    Step();
    EXPECT_NEAR(rb->velocity().z, c.after_one_step, 1e-9) << c.drag;
    EXPECT_NEAR(car->transform().position().z, c.after_one_step * 0.02, 1e-9) << c.drag;
    Destroy(car);
  }
}

TEST_F(RigidbodyTest, AngularDragAndMaximumAngularSpeed) {
  GameObject* o = Ball({0, 10, 0});
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetAngularDrag(10);
  rb->SetAngularVelocity({0, 5, 0});
  Step();
  EXPECT_NEAR(rb->angularVelocity().y, 5 * 0.8, 1e-9);
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity({0, 100, 0});
  Step();
  EXPECT_NEAR(rb->angularVelocity().Length(), 7, 1e-9);
}

// A body with its rotations frozen stays upright when pushed off-centre and when hit.
TEST_F(RigidbodyTest, FrozenRotationStaysUprightUnderSideImpulse) {
  Ground(0);
  GameObject* frozen = Crate({0, 1, 0}, {1, 2, 1}, 10);
  GameObject* free = Crate({6, 1, 0}, {1, 2, 1}, 10);
  frozen->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Step(10);
  for (GameObject* o : {frozen, free}) {
    auto* rb = o->GetComponent<Rigidbody>();
    const Vec3 top = o->transform().position() + Vec3{0, 1, 0};
    rb->AddForceAtPosition({60, 0, 0}, top, ForceMode::Impulse);
  }
  // And a heavy ball thrown at its top from the side.
  GameObject* ball = Ball({-3, 1.8, 0}, 0.3, 20);
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<Rigidbody>()->SetVelocity({15, 0, 0});
  Seconds(1.5);
  EXPECT_EQ(frozen->transform().rotation(), Quat::Identity());
  EXPECT_EQ(frozen->GetComponent<Rigidbody>()->angularVelocity(), Vec3{});
  EXPECT_GT(frozen->transform().position().x, 0.5);  // it was pushed, just not turned
  // The same push tips a body that may turn: the test would see a missing freeze.
  EXPECT_GT(Angle(free->transform().rotation(), Quat::Identity()), 20);
}

TEST_F(RigidbodyTest, FrozenPositionAxesDoNotMove) {
  Ground(0);
  GameObject* car = Crate({0, 0.5, 0}, {2, 1, 4}, 1000);
  auto* rb = car->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // A heavy ball dropped on it and a car-speed drive along the road.
  Ball({0, 3, 0}, 0.5, 5000);
  for (int i = 0; i < 100; ++i) {
    rb->SetVelocity({0, 3, 20});
    Step();
  }
  EXPECT_EQ(car->transform().position().y, 0.5);
  EXPECT_NEAR(car->transform().position().z, 100 * 20 * 0.02, 0.2);
  EXPECT_EQ(car->transform().rotation(), Quat::Identity());
  EXPECT_EQ(rb->velocity().y, 0);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndContactsButStillTriggers) {
  Ground(0);
  GameObject* platform = Crate({0, 2, 0}, {4, 1, 4}, 5);
  auto* prb = platform->GetComponent<Rigidbody>();
  prb->SetIsKinematic(true);
  prb->AddForce({0, 1000, 0}, ForceMode::Impulse);
  prb->SetVelocity({5, 5, 5});
  GameObject* ball = Ball({0, 4, 0}, 0.5, 50);
  GameObject* zone = Zone({10, 2, 0}, {2, 4, 4});
  auto* zone_rec = zone->AddComponent<Recorder>();
  auto* platform_rec = platform->AddComponent<Recorder>();
  Seconds(2);
  // Gravity, forces and a 50-unit ball on top leave it where code put it.
  EXPECT_EQ(platform->transform().position(), (Vec3{0, 2, 0}));
  EXPECT_EQ(prb->velocity(), Vec3{});
  EXPECT_NEAR(ball->transform().position().y, 3, 0.03);  // resting on it
  EXPECT_EQ(platform_rec->Count("enter"), 1);            // the ball's touch is reported
  // Moved by code through a trigger volume, it enters it once.
  for (int i = 0; i < 60; ++i) {
    platform->transform().Translate({0.25, 0, 0});
    Step();
  }
  EXPECT_EQ(zone_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(platform_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(zone_rec->Count("trigger-exit"), 1);
}

TEST_F(RigidbodyTest, KinematicSwitchStopsAndReleasesABody) {
  GameObject* o = Ball({0, 10, 0});
  auto* rb = o->GetComponent<Rigidbody>();
  Step(10);
  rb->SetIsKinematic(true);
  const Vec3 held = o->transform().position();
  Step(20);
  EXPECT_EQ(o->transform().position(), held);
  rb->SetIsKinematic(false);
  Step(10);
  EXPECT_LT(o->transform().position().y, held.y);
  EXPECT_NEAR(rb->velocity().y, -9.81 * 0.2, 1e-9);  // from rest when released
}

TEST_F(RigidbodyTest, SettingTheTransformMovesTheBody) {
  Ground(0);
  GameObject* o = Crate({0, 0.5, 0});
  Step(5);
  o->transform().SetPosition({30, 0.5, -7});
  o->transform().SetEulerAngles({0, 90, 0});
  Step();
  // One step of falling from there (it is off the ground now).
  EXPECT_NEAR(o->transform().position().x, 30, 1e-4);
  EXPECT_NEAR(o->transform().position().z, -7, 1e-4);
  EXPECT_LT(Angle(o->transform().rotation(), Quat::Euler(0, 90, 0)), 1e-3);
  // A parent's move carries a body along too.
  GameObject* parent = CreateObject("holder");
  o->transform().SetParent(&parent->transform());
  parent->transform().SetPosition({0, 0, 100});
  Step();
  EXPECT_NEAR(o->transform().position().z, 93, 1e-4);
}

// A body under another body's object falls once, not once for itself and again with its parent.
TEST_F(RigidbodyTest, NestedBodiesEachMoveOnce) {
  GameObject* outer = Ball({0, 10, 0});
  GameObject* inner = CreateObject("inner", &outer->transform());
  inner->transform().SetLocalPosition({0, 2, 0});
  inner->AddComponent<SphereCollider>();
  inner->AddComponent<Rigidbody>();
  Seconds(0.5);
  const double fall = outer->transform().position().y - 10;
  EXPECT_LT(fall, -1);
  EXPECT_NEAR(inner->transform().position().y - 12, fall, 1e-9);
  EXPECT_NEAR(inner->GetComponent<Rigidbody>()->velocity().y,
              outer->GetComponent<Rigidbody>()->velocity().y, 1e-9);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndUpFromItsCentreAndNothingOutsideTheRadius) {
  Physics::SetGravity({0, 0, 0});
  const double mass = 3;
  auto barrel = [&](const Vec3& p) {
    GameObject* b = CreateObject("barrel");
    b->transform().SetPosition(p);
    b->AddComponent<CapsuleCollider>();
    b->AddComponent<Rigidbody>()->SetMass(mass);
    return b->GetComponent<Rigidbody>();
  };
  // The game's throw: centred 3 below and 3 inwards of the contact point, radius 50.
  const Vec3 contact{-2, 0.5, 10};
  const Vec3 centre = contact - Vec3{-3, 3, 0};
  Rigidbody* near = barrel(contact);
  Rigidbody* far = barrel(centre + Vec3{0, 0, 51});
  for (Rigidbody* rb : {near, far}) rb->AddExplosionForce(500 * mass, centre, 50);
  Step();
  const Vec3 v = near->velocity();
  const double d = std::sqrt(18.0);
  const double expected = 500 * (1 - d / 50) * 0.02;  // plain force for one step
  EXPECT_NEAR(v.Length(), expected, 1e-9);
  ExpectNear(v.Normalized(), Vec3{-1, 1, 0}.Normalized(), 1e-9);  // outwards (left) and up
  EXPECT_EQ(far->velocity(), Vec3{});
  // Radius 0: no fall-off with distance.
  Rigidbody* lone = barrel({0, 0, 200});
  lone->AddExplosionForce(100, {0, -100, 200}, 0);
  Step();
  EXPECT_NEAR(lone->velocity().y, 100.0 / mass * 0.02, 1e-9);
}

TEST_F(RigidbodyTest, TorqueAndForceAtPositionTurnTheBody) {
  GameObject* o = Crate({0, 10, 0}, {2, 2, 2}, 6);
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  // Box inertia: m (a^2 + b^2) / 12 = 6 * 8 / 12 = 4 about each axis.
  rb->AddTorque({0, 8, 0}, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(rb->angularVelocity().y, 2, 1e-6);
  // A positive turn about +y swings the forward axis towards +x.
  Step(10);
  EXPECT_GT(o->transform().forward().x, 0.3);
  rb->SetAngularVelocity({});
  rb->AddForceAtPosition({0, 0, 4}, o->transform().position() + Vec3{1, 0, 0}, ForceMode::Impulse);
  Step();
  EXPECT_NEAR(rb->velocity().z, 4.0 / 6, 1e-9);
  EXPECT_NEAR(rb->angularVelocity().y, -1, 1e-6);  // (1,0,0) x (0,0,4) = (0,-4,0), / 4
}

TEST_F(RigidbodyTest, CentreOfMassFollowsCollidersUnlessSet) {
  GameObject* o = CreateObject("odd");
  auto* box = o->AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});
  auto* rb = o->AddComponent<Rigidbody>();
  Step();
  ExpectNear(rb->centerOfMass(), {0, 1, 0}, 1e-12);
  rb->SetUseGravity(false);
  rb->SetCenterOfMass({0, -0.6, 0});
  Step();
  ExpectNear(rb->worldCenterOfMass(), o->transform().position() + Vec3{0, -0.6, 0}, 1e-9);
  // A push through the centre of mass does not turn it.
  rb->AddForceAtPosition({0, 0, 5}, rb->worldCenterOfMass(), ForceMode::Impulse);
  Step(5);
  EXPECT_LT(rb->angularVelocity().Length(), 1e-9);
  rb->ResetCenterOfMass();
  Step();
  ExpectNear(rb->centerOfMass(), {0, 1, 0}, 1e-12);
}

// A resting body falls asleep; a body given its velocity by code every step never does, even
// when that velocity is tiny.
TEST_F(RigidbodyTest, SleepsAtRestButNotWhileDrivenByCode) {
  Ground(0);
  GameObject* resting = Crate({0, 0.5, 0});
  GameObject* crawler = Crate({5, 0.5, 0});
  auto* crb = crawler->GetComponent<Rigidbody>();
  crb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
  for (int i = 0; i < 300; ++i) {
    crb->SetVelocity({0, 0, 0.01});
    Step();
  }
  EXPECT_TRUE(resting->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_FALSE(crb->IsSleeping());
  EXPECT_NEAR(crawler->transform().position().z, 300 * 0.01 * 0.02, 1e-3);
  // Waking: a velocity set on a sleeping body moves it at once.
  auto* rrb = resting->GetComponent<Rigidbody>();
  rrb->SetVelocity({0, 0, 3});
  Step();
  EXPECT_FALSE(rrb->IsSleeping());
  EXPECT_GT(resting->transform().position().z, 0.03);
}

// A sleeping body does not hang in the air when what it rests on goes away or is moved.
TEST_F(RigidbodyTest, SleeperWakesWhenItsSupportGoesOrMoves) {
  GameObject* shelf = Ground(1, {4, 0.2, 4});
  GameObject* floor = Ground(-3, {10, 0.2, 10});
  GameObject* crate = Crate({0, 1.5, 0});
  GameObject* ball = Ball({0, -2.5, 0});
  Seconds(4);
  auto* crb = crate->GetComponent<Rigidbody>();
  auto* brb = ball->GetComponent<Rigidbody>();
  ASSERT_TRUE(crb->IsSleeping());
  ASSERT_TRUE(brb->IsSleeping());
  shelf->SetActive(false);
  floor->transform().Translate({30, 0, 0});
  Seconds(0.5);
  EXPECT_LT(crate->transform().position().y, 0.5);
  EXPECT_LT(ball->transform().position().y, -3);
}

TEST_F(RigidbodyTest, InterpolationBlendsBetweenTheLastTwoSteps) {
  GameObject* o = Ball({0, 10, 0});
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 0, 10});
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  GameObject* part = CreateObject("mesh", &o->transform());
  part->transform().SetLocalPosition({1, 0, 0});
  Step(3);
  engine::System* sys = nullptr;
  Vec3 p;
  Quat q;
  for (auto& s : ctx_.engine().systems())
    if (s->InterpolatedPose(*o, 0.5, p, q)) sys = s.get();
  ASSERT_NE(sys, nullptr);
  ASSERT_TRUE(sys->InterpolatedPose(*o, 0.25, p, q));
  const double z = o->transform().position().z;
  EXPECT_NEAR(p.z, z - 0.2 * 0.75, 1e-9);
  // Its parts are placed from it by the drawing.
  EXPECT_FALSE(sys->InterpolatedPose(*part, 0.25, p, q));
  rb->SetInterpolation(RigidbodyInterpolation::None);
  EXPECT_FALSE(sys->InterpolatedPose(*o, 0.25, p, q));
  // A jump by code is not smeared across the screen.
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  o->transform().SetPosition({0, 10, 500});
  Step();
  ASSERT_TRUE(sys->InterpolatedPose(*o, 0.0, p, q));
  EXPECT_NEAR(p.z, 500, 1e-9);
}

TEST_F(RigidbodyTest, ThePresentedPoseIsTheDrawnOneForTheBodyAndItsParts) {
  ctx_.SetFrameDt(1.0 / 60.0);
  GameObject* o = Ball({0, 10, 0});
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 0, 10});
  o->transform().SetEulerAngles({0, 90, 0});
  GameObject* part = CreateObject("mesh", &o->transform());
  part->transform().SetLocalPosition({1, 0, 0});
  GameObject* still = Ball({5, 10, 0});
  still->GetComponent<Rigidbody>()->SetUseGravity(false);
  ctx_.StepFrames(7);  // the game clock is a third of a step past the last step
  const double alpha = ctx_.engine().presentAlpha();
  ASSERT_GT(alpha, 0.1);
  ASSERT_LT(alpha, 0.9);
  // Not interpolated: the exact stepped pose.
  EXPECT_EQ(o->transform().presentedPosition(), o->transform().position());
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  Vec3 drawn;
  Quat q;
  for (auto& s : ctx_.engine().systems()) s->InterpolatedPose(*o, alpha, drawn, q);
  ExpectNear(o->transform().presentedPosition(), drawn, 1e-12);
  EXPECT_NEAR(o->transform().presentedPosition().z, o->transform().position().z - 0.2 * (1 - alpha),
              1e-9);
  // A part rides with the drawn body: turned 90 degrees, its local +x points down -z.
  ExpectNear(part->transform().presentedPosition(), drawn + Vec3{0, 0, -1}, 1e-9);
  EXPECT_NEAR(Angle(part->transform().presentedRotation(), part->transform().rotation()), 0, 1e-6);
  EXPECT_EQ(still->transform().presentedPosition(), still->transform().position());
}

TEST_F(RigidbodyTest, BadSettingsAreRefusedWithAWarning) {
  GameObject* o = Ball({0, 10, 0});
  auto* rb = o->GetComponent<Rigidbody>();
  engine::LogCapture log;
  rb->SetMass(0);
  rb->SetMass(-5);
  rb->SetMass(std::nan(""));
  rb->SetVelocity({std::nan(""), 0, 0});
  rb->AddForce({INFINITY, 0, 0});
  EXPECT_EQ(rb->mass(), 1);
  EXPECT_EQ(rb->velocity(), Vec3{});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "mass"));
  Step(5);
  EXPECT_TRUE(o->transform().position().IsFinite());
}

TEST_F(RigidbodyTest, NonFinitePlacesAreRefused) {
  Ground(0);
  GameObject* crate = Crate({0, 0.5, 0});
  GameObject* wall = CreateObject("wall");
  wall->AddComponent<BoxCollider>();
  wall->transform().SetPosition({5, 0.5, 0});
  Step(5);
  engine::LogCapture log;
  const double nan = std::nan("");
  crate->transform().SetPosition({nan, 0, 0});
  wall->transform().SetLocalScale({1, nan, 1});
  Step(5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "non-finite"));
  EXPECT_TRUE(crate->transform().position().IsFinite());
  EXPECT_NEAR(crate->transform().position().y, 0.5, 0.02);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({5, 0.5, -5}, Vec3::Forward(), 10, hit));
  wall->transform().SetLocalScale({1, 1, 1});
  Step();
  EXPECT_TRUE(Physics::Raycast({5, 0.5, -5}, Vec3::Forward(), 10, hit));
}

// Without the backend the components only hold their values.
TEST(RigidbodyWithoutPhysics, ComponentsAreHarmlessHolders) {
  engine::TestContext ctx(1, nullptr, 0.02);
  GameObject* o = CreateObject("ball");
  o->transform().SetPosition({0, 5, 0});
  auto* rb = o->AddComponent<Rigidbody>();
  auto* col = o->AddComponent<SphereCollider>();
  rb->SetVelocity({1, 2, 3});
  rb->AddForce({0, 100, 0}, ForceMode::Impulse);
  rb->AddExplosionForce(10, {0, 0, 0}, 20);
  ctx.StepPhysics(20);
  EXPECT_EQ(o->transform().position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(rb->velocity(), (Vec3{1, 2, 3}));
  EXPECT_EQ(col->attachedRigidbody(), rb);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 5, -10}, Vec3::Forward(), 100, hit));
  Destroy(o);
  ctx.StepFrames(1);
}

}  // namespace
}  // namespace ts::testing
