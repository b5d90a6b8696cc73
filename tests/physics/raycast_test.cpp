// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/log_capture.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"
#include "platform/particles.h"

namespace ts::testing {
namespace {

using RaycastTest = PhysicsTest;

// Exact answers for each shape, including a rotated box and a lying capsule.
TEST_F(RaycastTest, NearestHitHasPointNormalAndDistance) {
  struct Case {
    const char* name;
    Vec3 origin, dir;
    double distance;
    Vec3 normal;
  };
  GameObject* box = CreateObject("box");
  box->transform().SetPosition({0, 0, 10});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  GameObject* turned = CreateObject("turned");
  turned->transform().SetPosition({20, 0, 10});
  // Turned 45 degrees, the 2 x 2 footprint points a corner at the ray's side, sqrt(2) from the
  // centre. The ray runs at x = 20.1, not 20, so it meets one face instead of the edge, where the
  // normal would be ambiguous. That face lies 0.1 deeper than the corner: 10 - 1.414 + 0.1 =
  // 8.686.
  turned->transform().SetEulerAngles({0, 45, 0});
  turned->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  GameObject* ball = CreateObject("ball");
  ball->transform().SetPosition({-20, 0, 10});
  ball->AddComponent<SphereCollider>()->SetRadius(2);
  GameObject* pipe = CreateObject("pipe");
  pipe->transform().SetPosition({40, 0, 10});
  auto* cap = pipe->AddComponent<CapsuleCollider>();
  cap->SetDirection(0);  // lying along x, 6 end to end
  cap->SetHeight(6);
  cap->SetRadius(1);
  Step();
  const double diag = std::sqrt(2.0);
  // The expected values come from geometry, not from a recorded run. Off axis, the ray passes 1
  // from the centre of a sphere of radius 2, so it enters sqrt(4 - 1) before the centre's depth,
  // at 10 - 1.732, and the normal is (1, 0, -1.732) / 2. The capsule spans x = 37 to 43, so a ray
  // from x = 50 travels 7 to its cap.
  const Case cases[] = {
      {"box face", {0, 0, 0}, {0, 0, 1}, 9, {0, 0, -1}},
      {"box from above", {0.5, 10, 10}, {0, -1, 0}, 9, {0, 1, 0}},
      {"turned box face", {20.1, 0, 0}, {0, 0, 1}, 10.1 - diag, {diag / 2, 0, -diag / 2}},
      {"sphere", {-20, 0, 0}, {0, 0, 1}, 8, {0, 0, -1}},
      {"sphere off axis",
       {-19, 0, 0},
       {0, 0, 1},
       10 - std::sqrt(3.0),
       {0.5, 0, -std::sqrt(3.0) / 2}},
      {"capsule side", {40, 0, 0}, {0, 0, 1}, 9, {0, 0, -1}},
      {"capsule cap", {50, 0, 10}, {-1, 0, 0}, 7, {1, 0, 0}},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, 9, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.dir, 100, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-9) << c.name;
    ExpectNear(hit.normal, c.normal, 1e-9);
    // The direction is normalised here because distances are in world units whatever its length:
    // {0, 0, 7} still hits at z = 9, not 63.
    ExpectNear(hit.point, c.origin + c.dir.Normalized() * c.distance, 1e-9);
  }
  RaycastHit hit;
  // The box's near face is at z = 9, so a hundredth either way separates a miss from a hit. The
  // last two rays miss by pointing away and by passing above the box's top at y = 1.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::Forward(), 8.99, hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::Forward(), 9.01, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, -Vec3::Forward(), 100, hit));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::Forward(), 100, hit));
}

TEST_F(RaycastTest, NearestOfSeveralIsReported) {
  // Built farthest first, so an answer in creation order would name wall5 and fail.
  for (int i = 5; i >= 1; --i) {
    GameObject* o = CreateObject("wall" + std::to_string(i));
    o->transform().SetPosition({0, 0, 10.0 * i});
    o->AddComponent<BoxCollider>();
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::Forward(), 100, hit));
  EXPECT_EQ(hit.gameObject()->name(), "wall1");
  // 35 reaches wall3 at z = 30 but not wall4 at z = 40. The loop below also requires the hits to
  // come sorted from near to far.
  const auto all = Physics::RaycastAll({0, 0, 0}, Vec3::Forward(), 35);
  ASSERT_EQ(all.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(all[i].gameObject()->name(), "wall" + std::to_string(i + 1));
}

// The wheel, the marker and the car stand one behind another at z = 5, 10 and 20, so the object
// reported shows exactly what a query let through. Bit n of the mask admits layer n: ~(1u << 14)
// drops just the wheel's layer, 1u << 12 keeps just the car's.
TEST_F(RaycastTest, LayerMaskSkipsOtherLayersAndTriggersAreHitUnlessIgnored) {
  GameObject* wheel_layer = CreateObject("wheel");
  wheel_layer->SetLayer(14);
  wheel_layer->transform().SetPosition({0, 0, 5});
  wheel_layer->AddComponent<SphereCollider>();
  GameObject* marker = Zone({0, 0, 10}, {4, 4, 1}, "Attachtrack");
  GameObject* car = CreateObject("car");
  car->SetLayer(12);
  car->transform().SetPosition({0, 0, 20});
  car->AddComponent<BoxCollider>();
  RaycastHit hit;
  const Vec3 o{0, 0, 0}, f = Vec3::Forward();
  ASSERT_TRUE(Physics::Raycast(o, f, 50, hit));
  EXPECT_EQ(hit.gameObject(), wheel_layer);
  ASSERT_TRUE(Physics::Raycast(o, f, 50, hit, ~(1u << 14)));
  EXPECT_EQ(hit.gameObject(), marker);  // triggers are hit by default
  EXPECT_TRUE(hit.collider->isTrigger());
  ASSERT_TRUE(Physics::Raycast(o, f, 50, hit, ~(1u << 14), QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject(), car);
  ASSERT_TRUE(Physics::Raycast(o, f, 50, hit, 1u << 12));
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_FALSE(Physics::Raycast(o, f, 50, hit, 1u << 3));
  // This changes what a query does when it names no trigger behaviour. An explicit Collide still
  // overrides it, as the last query checks.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(o, f, 50, hit, ~(1u << 14)));
  EXPECT_EQ(hit.gameObject(), car);
  ASSERT_TRUE(Physics::Raycast(o, f, 50, hit, ~(1u << 14), QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.gameObject(), marker);
}

TEST_F(RaycastTest, DisabledCollidersAndInactiveObjectsAreNeverHit) {
  GameObject* near = CreateObject("near");
  near->transform().SetPosition({0, 0, 5});
  auto* col = near->AddComponent<BoxCollider>();
  GameObject* far = CreateObject("far");
  far->transform().SetPosition({0, 0, 15});
  far->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), 50, hit));
  EXPECT_EQ(hit.gameObject(), near);
  // Seen at once, without waiting for a step.
  col->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), 50, hit));
  EXPECT_EQ(hit.gameObject(), far);
  col->SetEnabled(true);
  // Switching off the whole object must hide its collider just as disabling the collider did, so
  // the collider is enabled again first to test this path alone.
  near->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), 50, hit));
  EXPECT_EQ(hit.gameObject(), far);
  near->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), 50, hit));
  EXPECT_EQ(hit.gameObject(), near);
  // The same for a part of a body.
  GameObject* car = Crate({0, 0, 30});
  // Nothing holds the car up, and the step below would start it falling away from the height the
  // rays are cast at.
  car->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* part = CreateObject("part", &car->transform());
  // The part ends up at world (5, 0, 30). The crate is only 1 wide around x = 0, so a ray along x
  // = 5 can meet the part but not the car's own box.
  part->transform().SetLocalPosition({5, 0, 0});
  part->AddComponent<BoxCollider>();
  Step();
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, Vec3::Forward(), 50, hit));
  EXPECT_EQ(hit.gameObject(), part);
  part->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({5, 0, 0}, Vec3::Forward(), 50, hit));
  Destroy(car);
  // No step runs after Destroy, so the car must vanish from queries at once. Starting at z = 25
  // leaves the near and far boxes behind the ray.
  EXPECT_FALSE(Physics::Raycast({0, 0, 25}, Vec3::Forward(), 50, hit));
}

// A vehicle's probe starts inside its own body and must see what is ahead of it.
TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotHitIt) {
  // The car covers z = -2 to 2, so the probe at z = 1.5 starts inside it. The next crate begins at
  // z = 4, hence the distance 4 - 1.5 = 2.5.
  GameObject* car = Crate({0, 0.5, 0}, {2, 1, 4});
  car->SetTag("AI");
  GameObject* ahead = Crate({0, 0.5, 6}, {2, 1, 4});
  // There is no ground here; without gravity both crates keep their height through the step.
  for (auto* o : {car, ahead}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* ball = CreateObject("ball");
  ball->AddComponent<SphereCollider>()->SetRadius(3);
  ball->transform().SetPosition({0, 0.5, 20});
  GameObject* pipe = CreateObject("pipe");
  pipe->AddComponent<CapsuleCollider>();
  pipe->transform().SetPosition({0, 0.5, 30});
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5, 1.5}, Vec3::Forward(), 5, hit));
  EXPECT_EQ(hit.gameObject(), ahead);
  EXPECT_NEAR(hit.distance, 2.5, 1e-9);
  ASSERT_TRUE(Physics::Raycast({0, 0.5, 20}, Vec3::Forward(), 50, hit));  // from inside the ball
  EXPECT_EQ(hit.gameObject(), pipe);
  EXPECT_FALSE(Physics::Raycast({0, 0.5, 30}, Vec3::Forward(), 50, hit));  // from inside the pipe
}

TEST_F(RaycastTest, BadRaysAreAWarningAndNoHit) {
  // The wall stands at the origin, right in the path from z = -5, so a bad ray that was quietly
  // accepted could really hit something. The last check proves that a good ray does.
  CreateObject("wall")->AddComponent<BoxCollider>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Vec3 origin, dir;
    double max;
  };
  const Case cases[] = {
      {{0, 0, -5}, {0, 0, 0}, 10},   {{0, 0, -5}, {nan, 0, 1}, 10}, {{nan, 0, -5}, {0, 0, 1}, 10},
      {{0, 0, -5}, {0, 0, inf}, 10}, {{0, 0, -5}, {0, 0, 1}, nan},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so an earlier case's warning can't satisfy this one.
    engine::LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, c.max, hit));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Raycast"));
    EXPECT_TRUE(Physics::RaycastAll(c.origin, c.dir, c.max).empty());
  }
  RaycastHit hit;
  // A negative length is checked only as a miss, with no claim about a warning. Infinity is a
  // valid length, though it is refused as a direction.
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, Vec3::Forward(), -1, hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, -5}, Vec3::Forward(), inf, hit));  // no limit
}

// The road is never re-centred: rays a million units out are as exact as at the origin.
TEST_F(RaycastTest, FarFromTheOriginRaysAreExact) {
  // Single precision would fail this: near 1e7 its values are a whole unit apart, while doubles
  // are about 2e-9 apart, well inside the 1e-6 tolerance.
  for (double z0 : {0.0, 1e6, 1e7}) {
    GameObject* car = Crate({3, 0.5, z0 + 17.25}, {2, 1, 4});
    car->GetComponent<Rigidbody>()->SetUseGravity(false);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0.5, z0}, Vec3::Forward(), 50, hit)) << z0;
    EXPECT_NEAR(hit.distance, 15.25, 1e-6) << z0;
    EXPECT_NEAR(hit.point.z, z0 + 15.25, 1e-6) << z0;
    // The car is 2 wide around x = 3, so its side is at x = 4 and this ray passes a thousandth of
    // a unit beside it.
    EXPECT_FALSE(Physics::Raycast({3.0 + 1.001, 0.5, z0}, Vec3::Forward(), 50, hit)) << z0;
    Destroy(car);
  }
}

// Pellets fly as particles; with the backend in, they meet the game's colliders (not triggers)
// on the layers their effect collides with.
TEST_F(RaycastTest, CollidingParticlesMeetColliders) {
  GameObject* car = CreateObject("car");
  car->SetLayer(12);
  car->transform().SetPosition({0, 0, 10});
  car->AddComponent<BoxCollider>()->SetSize({4, 4, 2});
  Zone({0, 0, 5}, {4, 4, 0.5});  // a trigger in the way is flown through
  GameObject* gun = CreateObject("gun");
  auto* ps = gun->AddComponent<ParticleSystem>();
  // At speed 20 the pellet covers the 9 units to the car's front face in 0.45 s, inside the one
  // second simulated. A lifetime of 10 means it can't simply expire in that time.
  ps->startLifetime = 10;
  ps->startSpeed = 20;
  ps->shapeAngle = 0;
  ps->shapeRadius = 0;
  // With no emission over time, the Emit call in the loop is the only source of pellets, so
  // exactly one hit can be expected.
  ps->rateOverTime = 0;
  ps->duration = 100;
  ps->randomSeed = 5;
  ps->collisionEnabled = true;
  ps->sendCollisionMessages = true;
  // A collision takes the pellet's whole lifetime, which is why the count is 0 after the hit.
  ps->lifetimeLoss = 1;
  std::vector<GameObject*> hit;
  ps->AddCollisionListener([&](GameObject& other) { hit.push_back(&other); });
  for (std::uint32_t mask : {1u << 3, 1u << 12}) {
    hit.clear();
    ps->collidesWith = mask;
    ps->Emit(1);
    Seconds(1);
    if (mask == 1u << 12) {
      ASSERT_EQ(hit.size(), 1u);
      EXPECT_EQ(hit[0], car);
      EXPECT_EQ(ps->particleCount(), 0);
    } else {
      EXPECT_TRUE(hit.empty());  // another layer: the pellet flies on
      // The surviving pellet has most of its lifetime left and would spoil the particle count of
      // the next pass.
      ps->Clear();
    }
  }
}

// A batch answers as the same rays cast one after another: the first ray in order that hits
// anything, with its own nearest hit, even when a later ray would hit something nearer.
TEST_F(RaycastTest, FirstOfABatchIsTheFirstRayInOrderThatHits) {
  // Block i sits at x = 3i and z = 10 + 5i. Even turned, a block reaches at most 1.06 sideways, so
  // a ray straight along z at x = 3i meets block i alone.
  for (int i = 0; i < 6; ++i) {
    GameObject* b = CreateObject("block");
    b->transform().SetPosition({i * 3.0, 0, 10 + i * 5.0});
    b->transform().SetEulerAngles({0, i * 17.0, 0});
    b->AddComponent<BoxCollider>()->SetSize({1.5, 1.5, 1.5});
  }
  // Only 2 units from its ray's start, this is the nearest hit on offer. In the third case the ray
  // at x = 9 still has to win, with a hit some 24 units away, because it comes first.
  GameObject* near = CreateObject("near");
  near->transform().SetPosition({40, 0, 3});
  near->AddComponent<SphereCollider>()->SetRadius(1);
  Step();
  struct Case {
    const char* name;
    std::vector<Physics::RayQuery> rays;
    int first;  // the ray that answers
  };
  // The slanted ray slips past blocks 0 and 1 and goes through the centre of block 2: {1.5, 0, 5}
  // times 4 is (6, 20).
  const Case cases[] = {
      {"none hits", {{{-20, 0, 0}, {0, 0, 1}}, {{-30, 0, 0}, {0, 1, 0}}}, -1},
      {"a later ray hits", {{{-20, 0, 0}, {0, 0, 1}}, {{6, 0, 0}, {0, 0, 1}}}, 1},
      {"the first of two that hit",
       {{{9, 0, 0}, {0, 0, 1}}, {{40, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}}},
       0},
      {"slanted and unnormalised", {{{0, 0.5, 0}, {1.5, 0, 5}}, {{0, 0, 0}, {0, 0, 2}}}, 0},
      {"a broken ray is skipped",
       {{{0, 0, 0}, {0, 0, 0}}, {{-20, 0, 0}, {0, 0, 1}}, {{12, 0, 0}, {0, 0, 1}}},
       2},
  };
  engine::LogCapture log;
  for (const Case& c : cases) {
    // The reference answer is built with single casts, stopping at the first hit, so that `one`
    // keeps that ray's result for the comparison below.
    int expected = -1;
    RaycastHit one;
    for (std::size_t i = 0; i < c.rays.size() && expected < 0; ++i)
      if (Physics::Raycast(c.rays[i].origin, c.rays[i].direction, 40, one))
        expected = static_cast<int>(i);
    ASSERT_EQ(expected, c.first) << c.name;
    RaycastHit batch;
    EXPECT_EQ(Physics::RaycastFirst(c.rays, 40, batch), expected) << c.name;
    if (expected < 0) continue;
    EXPECT_EQ(batch.collider.Get(), one.collider.Get()) << c.name;
    // Compared for equality, not nearness: the batch has to give the same bits as the single cast.
    EXPECT_EQ(batch.distance, one.distance) << c.name;
    ExpectNear(batch.point, one.point, 0);
  }
}

// Every ray of a batch gets what RaycastAll gives it alone, nearest first, triggers as asked.
TEST_F(RaycastTest, AllOfEachRayOfABatchAsAlone) {
  // Four columns hold two blocks each: block i and block i + 4 share an x. Blocks 0, 3 and 6 are
  // triggers, so ignoring triggers changes the answers.
  for (int i = 0; i < 8; ++i) {
    GameObject* b = CreateObject("block");
    b->transform().SetPosition({(i % 4) * 1.5, 0, 8 + i * 4.0});
    auto* box = b->AddComponent<BoxCollider>();
    box->SetSize({1.2, 1.2, 1.2});
    box->SetIsTrigger(i % 3 == 0);
  }
  Step();
  std::vector<Physics::RayQuery> rays;
  for (int i = 0; i < 4; ++i) rays.push_back({{i * 1.5, 0.2, 0}, {0, 0, 1}});
  // The two slanted rays cross between columns: this one meets blocks 1 and 6, the next one blocks
  // 2 and 5.
  rays.push_back({{0, 0.2, 0}, {0.1, 0, 1}});
  rays.push_back({{5, 0.2, 0}, {-0.12, 0, 1}});
  for (auto triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
    const auto each = Physics::RaycastAllEach(rays, 40, kAllLayers, triggers);
    ASSERT_EQ(each.size(), rays.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
      const auto alone =
          Physics::RaycastAll(rays[i].origin, rays[i].direction, 40, kAllLayers, triggers);
      ASSERT_EQ(each[i].size(), alone.size()) << i;
      total += alone.size();
      for (std::size_t k = 0; k < alone.size(); ++k) {
        EXPECT_EQ(each[i][k].collider.Get(), alone[k].collider.Get());
        EXPECT_EQ(each[i][k].distance, alone[k].distance);
      }
    }
    // The six rays collect 8 hits when triggers are ignored and 12 when they count, so the
    // comparison can't pass on empty lists.
    EXPECT_GT(total, rays.size());  // the rays do meet several blocks each
  }
}

// Rays find their leaves in a list of the broadphase's bounds kept along the road; the hits
// must be the ones the broadphase's own walk gives, to the last bit, on a road of long and
// short colliders moving by physics and by code, rays cast between and after steps.
TEST_F(RaycastTest, TheBoundsListMeetsTheLeavesTheBroadphaseWalkMeets) {
  Ground(0, {12, 1, 400});  // one long leaf, looked at by every ray
  // A fixed seed repeats the same scene and rays on each run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(29);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  std::vector<GameObject*> movers, statics;
  for (int i = 0; i < 40; ++i) {
    const Vec3 at{uniform(-5, 5), uniform(0.5, 2), uniform(-150, 150)};
    // Of the 40 objects, 10 become static zones, 20 crates and 10 balls.
    if (i % 4 == 0) {
      statics.push_back(Zone(at, {uniform(0.3, 3), 1, uniform(0.3, 30)}));
    } else {
      GameObject* m = i % 2 ? Crate(at, {uniform(0.5, 2), 1, uniform(1, 5)}) : Ball(at, 0.4);
      m->GetComponent<Rigidbody>()->SetUseGravity(false);
      m->GetComponent<Rigidbody>()->SetVelocity({0, 0, uniform(-30, 30)});
      movers.push_back(m);
    }
  }
  auto* sys = engine::FindPhysics();
  ASSERT_NE(sys, nullptr);
  int hits = 0, rays = 0;
  // ASSERT_EQ returns only from this lambda: a mismatch ends the current batch of rays, while the
  // step loop carries on.
  auto compare = [&](const char* when) {
    for (int r = 0; r < 150; ++r) {
      engine::PhysicsSystem::Ray ray;
      ray.origin = {uniform(-6, 6), uniform(0, 3), uniform(-170, 170)};
      switch (r % 5) {
        // r is a multiple of 5 here, so r % 2 alternates between successive ones and the rays look
        // both ways along the road.
        case 0: ray.dir = {0, 0, r % 2 ? 1.0 : -1.0}; break;  // along the road
        case 1: ray.dir = {1, 0, 0}; break;                    // across it: no z at all
        case 2: ray.dir = {0, -1, 0}; break;                   // down
        default: ray.dir = Vec3{uniform(-1, 1), uniform(-0.3, 0.3), uniform(-1, 1)}.Normalized();
      }
      // One ray in seven is far longer than the road, the rest are short. The cycles of 5, 7 and 3
      // share no factor, so 150 rays cover every pairing of direction, length and trigger choice.
      ray.length = r % 7 == 0 ? 1e9 : uniform(0.5, 40);
      ray.triggers = r % 3 != 0;
      RaycastHit listed, walked;
      const bool a = sys->RayClosest(ray, listed), b = sys->RayClosestWalked(ray, walked);
      ASSERT_EQ(a, b) << when << " ray " << r;
      ++rays;
      if (!a) continue;
      ++hits;
      EXPECT_EQ(listed.collider.Get(), walked.collider.Get()) << when << " ray " << r;
      EXPECT_EQ(listed.distance, walked.distance) << when << " ray " << r;
    }
  };
  for (int step = 0; step < 12; ++step) {
    Step();
    compare("after a step");
    // Moved by code between steps: neither the list nor the walk sees it before the next step.
    GameObject* m = movers[static_cast<std::size_t>(step) % movers.size()];
    m->transform().SetPosition(m->transform().position() + Vec3{0, 0, 60});
    // Switched off and on again, and a new one built, between steps.
    statics[static_cast<std::size_t>(step / 2) % statics.size()]->SetActive(step % 2 == 1);
    // Steps 0, 3, 6 and 9 add a zone. The growing vector doesn't upset the switching above: step /
    // 2 is at most 5, so each of the first six zones goes off on an even step and on again on the
    // next.
    if (step % 3 == 0) statics.push_back(Zone({0, 1, uniform(-150, 150)}, {8, 1, 3}));
    compare("after code moved, switched and added things");
  }
  // With 24 batches of 150 rays, more than 900 of 3600 must hit. Two misses agree without
  // comparing a collider or a distance.
  EXPECT_GT(hits, rays / 4) << "most rays must meet something, or the comparison says little";
}

}  // namespace
}  // namespace ts::testing
