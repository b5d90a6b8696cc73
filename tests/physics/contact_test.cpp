// SPDX-License-Identifier: MIT
#include <memory>

#include "physics_fixture.h"

namespace ts::testing {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, ANewTouchIsReportedOnceWithAPointOnTheSurface) {
  GameObject* ground = Ground(0);
  auto* ground_rec = ground->AddComponent<Recorder>();
  GameObject* ball = Ball({0, 2, 0}, 0.5, 2);
  auto* ball_rec = ball->AddComponent<Recorder>();
  Seconds(3);  // falls, lands, rests
  ASSERT_EQ(ball_rec->Count("enter"), 1);
  ASSERT_EQ(ground_rec->Count("enter"), 1);
  EXPECT_EQ(ball_rec->Count("exit"), 0);
  const Collision& seen_by_ball = ball_rec->calls[0].collision;
  EXPECT_EQ(seen_by_ball.collider, ground->GetComponent<Collider>());
  EXPECT_EQ(seen_by_ball.rigidbody, nullptr);
  EXPECT_EQ(&seen_by_ball.gameObject(), ground);
  ASSERT_GE(seen_by_ball.contactCount(), 1);
  const ContactPoint& p = seen_by_ball.GetContact(0);
  EXPECT_NEAR(p.point.y, 0, 0.02);  // on the ground's top face, under the ball
  EXPECT_NEAR(p.point.x, 0, 0.02);
  ExpectNear(p.normal, Vec3::Up(), 1e-6);  // from the ground towards the ball
  EXPECT_EQ(p.thisCollider, ball->GetComponent<Collider>());
  EXPECT_EQ(p.otherCollider, ground->GetComponent<Collider>());
  // The ground sees the ball coming down at about sqrt(2 g h).
  const Collision& seen_by_ground = ground_rec->calls[0].collision;
  EXPECT_EQ(seen_by_ground.rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_NEAR(seen_by_ground.relativeVelocity.y, -std::sqrt(2 * 9.81 * 1.5), 0.3);
  ExpectNear(seen_by_ground.GetContact(0).normal, -Vec3::Up(), 1e-6);
  // Lifted off and dropped again: one exit, one more enter.
  ball->transform().SetPosition({0, 2, 0});
  Seconds(2);
  EXPECT_EQ(ball_rec->Count("exit"), 1);
  EXPECT_EQ(ball_rec->Count("enter"), 2);
  EXPECT_EQ(ground_rec->Count("enter"), 2);
}

TEST_F(ContactTest, TwoMovingBodiesSeeEachOthersApproachSpeed) {
  Physics::SetGravity({});
  GameObject* a = Crate({0, 0, 0});
  GameObject* b = Crate({3, 0, 0});  // head on: nothing turns
  a->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
  b->GetComponent<Rigidbody>()->SetVelocity({-2, 0, 0});
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  Seconds(1);
  ASSERT_EQ(ra->Count("enter"), 1);
  ASSERT_EQ(rb->Count("enter"), 1);
  const Collision& ca = ra->calls[0].collision;
  ExpectNear(ca.relativeVelocity, {-6, 0, 0}, 1e-9);  // b's velocity minus a's
  ExpectNear(rb->calls[0].collision.relativeVelocity, {6, 0, 0}, 1e-9);
  // Face to face: the points lie on the plane between them, the normal pushes a back.
  ASSERT_GE(ca.contactCount(), 2);
  for (const ContactPoint& p : ca.contacts) {
    ExpectNear(p.normal, {-1, 0, 0}, 1e-6);
    EXPECT_NEAR(p.point.x, ra->calls[0].where.x + 0.5, 0.03);
  }
}

// The game's handlers sit on the object carrying the body while the collider is a child.
TEST_F(ContactTest, HandlersOnTheBodysObjectAndTheCollidersObjectAreCalled) {
  Ground(0);
  GameObject* bike = CreateObject("Player");
  bike->transform().SetPosition({0, 1, 0});
  bike->AddComponent<Rigidbody>();
  auto* bike_rec = bike->AddComponent<Recorder>();
  GameObject* hitbox = CreateObject("PlayerCollider", &bike->transform());
  hitbox->AddComponent<BoxCollider>();
  auto* hitbox_rec = hitbox->AddComponent<Recorder>();
  GameObject* zone = Zone({0, 0.5, 6}, {4, 2, 1}, "Scoretrigger");
  auto* zone_rec = zone->AddComponent<Recorder>();
  Seconds(1);
  EXPECT_EQ(bike_rec->Count("enter"), 1);
  EXPECT_EQ(hitbox_rec->Count("enter"), 1);
  ASSERT_FALSE(bike_rec->calls.empty());
  EXPECT_EQ(bike_rec->calls[0].collision.GetContact(0).thisCollider,
            hitbox->GetComponent<Collider>());
  // Riding through the trigger: enter once on both sides, exit once.
  auto* rb = bike->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  for (int i = 0; i < 100; ++i) {
    rb->SetVelocity({0, rb->velocity().y, 10});
    Step();
  }
  EXPECT_EQ(bike_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(hitbox_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(zone_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(zone_rec->calls[0].other, "PlayerCollider");
  EXPECT_EQ(bike_rec->Count("trigger-exit"), 1);
  EXPECT_EQ(zone_rec->Count("trigger-exit"), 1);
  // The ride along the ground is one touch, however long.
  EXPECT_EQ(bike_rec->Count("enter"), 1);
}

TEST_F(ContactTest, TriggerEnteredHeldAndLeftCallsEnterOnce) {
  GameObject* zone = Zone({0, 0, 0}, {2, 2, 2});
  auto* zone_rec = zone->AddComponent<Recorder>();
  GameObject* ball = Ball({-3, 0, 0}, 0.25);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({2, 0, 0});
  Seconds(1.25);  // reaches the middle
  rb->SetVelocity({});
  Seconds(2);  // held inside
  EXPECT_EQ(zone_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(zone_rec->Count("trigger-exit"), 0);
  rb->SetVelocity({2, 0, 0});
  Seconds(2);  // out the other side
  EXPECT_EQ(zone_rec->Count("trigger-enter"), 1);
  EXPECT_EQ(zone_rec->Count("trigger-exit"), 1);
  // Triggers never push: 63 + 100 steps at 2 units per second.
  EXPECT_NEAR(ball->transform().position().x, -3 + 163 * 2 * 0.02, 1e-9);
}

// The bike covers up to 1.2 units a step; a thin pickup in its path is entered exactly once.
TEST_F(ContactTest, FastBodyEntersAThinTriggerOnce) {
  for (double speed : {20.0, 40.0, 60.0}) {
    GameObject* coin = Zone({0, 0.5, 10}, {1, 1, 0.1}, "Coin");
    auto* rec = coin->AddComponent<Recorder>();
    GameObject* bike = Crate({0, 0.5, 0}, {1, 1, 2});
    auto* rb = bike->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    for (int i = 0; i < 40; ++i) {
      rb->SetVelocity({0, 0, speed});
      Step();
    }
    EXPECT_EQ(rec->Count("trigger-enter"), 1) << speed;
    EXPECT_EQ(rec->Count("trigger-exit"), 1) << speed;
    Destroy(coin);
    Destroy(bike);
    Step();
  }
}

// Deactivates its own object on the first touch it hears of; a body carrying two handlers.
class Hider : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    ++seen;
    other.gameObject().SetActive(false);
  }
  int seen = 0;
};

class Counter : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++seen; }
  int seen = 0;
};

// A coin picked up and hidden by the first handler is gone for the handlers that follow, and
// the game's "first hidden effect" reads what earlier handlers just did.
TEST_F(ContactTest, HandlersSeeEachOthersChangesAtOnce) {
  GameObject* bike = Crate({0, 0, -2});
  auto* rb = bike->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* hider = bike->AddComponent<Hider>();
  auto* counter = bike->AddComponent<Counter>();
  std::vector<Counter*> coin_counters;
  for (int i = 0; i < 3; ++i) {
    GameObject* coin = Zone({-0.3 + 0.3 * i, 0, 0}, {0.2, 0.2, 0.2}, "Coin");
    coin_counters.push_back(coin->AddComponent<Counter>());
  }
  rb->SetVelocity({0, 0, 4});
  Seconds(1);
  // All three coins are entered in the same step: each is hidden by the bike's first handler,
  // so its second handler and the coin's own handler are skipped.
  EXPECT_EQ(hider->seen, 3);
  EXPECT_EQ(counter->seen, 0);
  for (Counter* c : coin_counters) {
    EXPECT_EQ(c->seen, 0);
    EXPECT_FALSE(c->gameObject().activeSelf());
  }
}

class Destroyer : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    ++seen;
    Destroy(&c.gameObject());
    Destroy(&gameObject());
  }
  int seen = 0;
};

TEST_F(ContactTest, HandlersMayDestroyBothSidesWithoutHarm) {
  GameObject* ground = Ground(0);
  Handle<Recorder> ground_rec = ground->AddComponent<Recorder>();
  std::vector<Handle<GameObject>> balls;
  for (int i = 0; i < 4; ++i) {
    GameObject* b = Ball({2.0 * i, 0.6, 0}, 0.5);
    b->AddComponent<Destroyer>();
    balls.emplace_back(b);
  }
  Seconds(1);
  // The first ball's handler destroyed the ground: the other pairs are skipped.
  EXPECT_FALSE(ground_rec.IsLive());
  int live = 0;
  for (auto& h : balls) live += h.IsLive();
  EXPECT_EQ(live, 3);
  Seconds(1);  // and the world goes on without them
  EXPECT_EQ(Stats().touching, 0u);
}

TEST_F(ContactTest, DeactivatedAndReactivatedObjectTouchesAgain) {
  Ground(0);
  GameObject* ball = Ball({0, 0.5, 0});
  auto* rec = ball->AddComponent<Recorder>();
  Seconds(1);
  EXPECT_EQ(rec->Count("enter"), 1);
  ball->SetActive(false);
  Seconds(0.5);
  ball->SetActive(true);
  Seconds(0.5);
  EXPECT_EQ(rec->Count("enter"), 2);
  EXPECT_EQ(rec->Count("exit"), 0);  // nothing is said to an object while it is away
}

TEST_F(ContactTest, StaticAndKinematicThingsDoNotReportTouchingEachOther) {
  Ground(0);
  GameObject* parked = Crate({0, 0.5, 0});
  parked->GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto* rec = parked->AddComponent<Recorder>();
  GameObject* wall = CreateObject("wall");
  wall->AddComponent<BoxCollider>();
  wall->transform().SetPosition({0.5, 0.5, 0});
  Seconds(1);
  EXPECT_EQ(rec->calls.size(), 0u);
}

}  // namespace
}  // namespace ts::testing
