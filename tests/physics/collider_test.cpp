// SPDX-License-Identifier: MIT
#include "physics_fixture.h"

namespace ts::testing {
namespace {

using ColliderTest = PhysicsTest;

double DistanceAlong(const Vec3& origin, const Vec3& dir, double max = 100) {
  RaycastHit hit;
  return Physics::Raycast(origin, dir, max, hit) ? hit.distance : -1;
}

// Children's colliders are part of their parent's body: the body rests on the lowest of them.
TEST_F(ColliderTest, ChildCollidersFormOneBody) {
  Ground(0);
  GameObject* car = CreateObject("car");
  car->transform().SetPosition({0, 3, 0});
  car->AddComponent<Rigidbody>()->SetMass(100);
  GameObject* body = CreateObject("body", &car->transform());
  body->transform().SetLocalPosition({0, 1, 0});
  body->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
  GameObject* skid = CreateObject("skid", &car->transform());
  skid->transform().SetLocalPosition({0, 0, 0});
  skid->AddComponent<SphereCollider>()->SetRadius(0.25);
  EXPECT_EQ(skid->GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
  Seconds(3);
  // The skid sphere (0.25 under the origin) carries it; the box sits above the ground.
  EXPECT_NEAR(car->transform().position().y, 0.25, 0.03);
  EXPECT_NEAR(body->transform().position().y, 1.25, 0.03);
  // Each part answers rays as its own collider of the same body.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 1.5}, -Vec3::Up(), 20, hit));
  EXPECT_EQ(hit.gameObject(), body);
  EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 1.75, 0.03);
}

// A part turning on its body (a leaning chassis) takes its collider along.
TEST_F(ColliderTest, APartTurningOnItsBodyMovesItsCollider) {
  GameObject* bike = Crate({0, 0, 0}, {0.5, 0.5, 0.5});
  bike->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* arm = CreateObject("arm", &bike->transform());
  auto* box = arm->AddComponent<BoxCollider>();
  box->SetCenter({1.5, 0, 0});
  box->SetSize({2, 0.2, 0.2});
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.5, 5, 0}, -Vec3::Up(), 10, hit));
  EXPECT_EQ(hit.gameObject(), arm);
  for (int i = 1; i <= 9; ++i) {  // swings round to point forward, 10 degrees a step
    arm->transform().SetLocalEulerAngles({0, -10.0 * i, 0});
    Step();
  }
  EXPECT_FALSE(Physics::Raycast({1.5, 5, 0}, -Vec3::Up(), 10, hit));
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, -Vec3::Forward(), 20, hit));
  EXPECT_EQ(hit.gameObject(), arm);
  EXPECT_NEAR(hit.distance, 7.5, 1e-9);
  EXPECT_EQ(bike->GetComponent<Rigidbody>()->angularVelocity(), Vec3{});
}

TEST_F(ColliderTest, MovingOrScalingAStaticObjectMovesItsCollider) {
  GameObject* wall = CreateObject("wall");
  wall->transform().SetPosition({0, 0, 10});
  wall->AddComponent<BoxCollider>();
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 0}, Vec3::Forward()), 9.5, 1e-9);
  wall->transform().SetPosition({0, 0, 20});
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 0}, Vec3::Forward()), 19.5, 1e-9);
  wall->transform().SetLocalScale({1, 1, 4});
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 0}, Vec3::Forward()), 18, 1e-9);
  // A parent's move carries it too (the road piece laid 2000 further on).
  GameObject* piece = CreateObject("piece");
  wall->transform().SetParent(&piece->transform());
  piece->transform().SetPosition({0, 0, 2000});
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 1990}, Vec3::Forward()), 28, 1e-9);
  // Reshaping takes effect too.
  wall->GetComponent<BoxCollider>()->SetSize({1, 1, 2});
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 1990}, Vec3::Forward()), 26, 1e-9);
}

TEST_F(ColliderTest, ScalingABodyScalesItsShape) {
  Ground(0);
  GameObject* crate = Crate({0, 0.5, 0});
  Seconds(1);
  crate->transform().SetLocalScale({3, 3, 3});
  crate->transform().SetPosition({0, 1.5, 0});
  Seconds(1);
  EXPECT_NEAR(crate->transform().position().y, 1.5, 0.03);
  EXPECT_NEAR(DistanceAlong({0, 1.5, -10}, Vec3::Forward()), 8.5, 0.03);
}

TEST_F(ColliderTest, ZeroScaleColliderTakesNoPart) {
  GameObject* coin = Zone({0, 0, 5}, {1, 1, 1}, "Coin");
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 0}, Vec3::Forward()), 4.5, 1e-9);
  coin->transform().SetLocalScale({0, 0, 0});
  Step();
  EXPECT_LT(DistanceAlong({0, 0, 0}, Vec3::Forward()), 0);
  coin->transform().SetLocalScale({1, 1, 1});
  Step();
  EXPECT_NEAR(DistanceAlong({0, 0, 0}, Vec3::Forward()), 4.5, 1e-9);
}

// The layer collision matrix: a ball on a layer that ignores the ground's falls through it.
TEST_F(ColliderTest, IgnoredLayerPairsDoNotCollide) {
  GameObject* ground = Ground(0);
  ground->SetLayer(9);
  GameObject* through = Ball({0, 2, 0});
  through->SetLayer(8);
  GameObject* stays = Ball({3, 2, 0});
  stays->SetLayer(10);
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 9));
  Seconds(2);
  EXPECT_LT(through->transform().position().y, -5);
  EXPECT_NEAR(stays->transform().position().y, 0.5, 0.02);
  // Changing a layer takes effect on a pair that already touches.
  stays->SetLayer(8);
  Seconds(1);
  EXPECT_LT(stays->transform().position().y, -1);
  // Bad layers are refused.
  Physics::IgnoreLayerCollision(40, 1);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(40, 1));
}

TEST_F(ColliderTest, DisabledCollidersTouchNothingAndPartsFollowTheirParent) {
  Ground(0);
  GameObject* ball = Ball({0, 2, 0});
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  Seconds(1);
  EXPECT_LT(ball->transform().position().y, 0);  // fell through the ground
  // A collider belongs to its parent's body at once, and is static once taken off it.
  GameObject* crate = Crate({10, 0.5, 0});
  GameObject* tag = CreateObject("tag", &crate->transform());
  auto* col = tag->AddComponent<SphereCollider>();
  EXPECT_EQ(col->attachedRigidbody(), crate->GetComponent<Rigidbody>());
  tag->transform().SetParent(nullptr);
  Step();
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  // And joins a body added to its object later.
  auto* rb = tag->AddComponent<Rigidbody>();
  EXPECT_EQ(col->attachedRigidbody(), rb);
}

TEST_F(ColliderTest, TriggerFlagCanChange) {
  Ground(0);
  GameObject* ball = Ball({0, 2, 0});
  Seconds(1);
  EXPECT_NEAR(ball->transform().position().y, 0.5, 0.02);
  ball->GetComponent<SphereCollider>()->SetIsTrigger(true);
  Seconds(1);
  EXPECT_LT(ball->transform().position().y, -1);  // a trigger does not stand on anything
}

}  // namespace
}  // namespace ts::testing
