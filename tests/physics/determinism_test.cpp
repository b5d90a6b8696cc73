// SPDX-License-Identifier: MIT
#include "physics_fixture.h"

namespace ts::testing {
namespace {

// Probes ahead every step and shoves whatever it sees, so rays, forces and contact handlers
// all feed back into the simulation.
class Prober : public Component {
 public:
  void FixedUpdate() override {
    RaycastHit hit;
    if (Physics::Raycast(transform().position(), transform().forward(), 8, hit))
      if (Rigidbody* rb = hit.rigidbody()) rb->AddForce({0.3, 2, 0}, ForceMode::Impulse);
  }
  void OnCollisionEnter(const Collision& c) override {
    if (auto* rb = gameObject().GetComponent<Rigidbody>())
      rb->AddExplosionForce(400, c.GetContact(0).point - Vec3{0, 1, 0}, 10);
  }
};

std::uint64_t RunScene(double nudge) {
  engine::TestContext ctx(7, nullptr, 1.0 / 60.0);
  engine::AddPhysicsSystem(ctx.engine());
  GameObject* ground = CreateObject("ground");
  ground->transform().SetPosition({0, -0.5, 0});
  ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
  for (int i = 0; i < 8; ++i) {
    GameObject* c = CreateObject("crate");
    c->transform().SetPosition({0.1 * (i % 3), 0.5 + 1.01 * i, 0});
    c->transform().SetEulerAngles({0, 7.0 * i, 0});
    c->AddComponent<BoxCollider>();
    c->AddComponent<Rigidbody>()->SetMass(1 + i);
  }
  for (int i = 0; i < 5; ++i) {
    GameObject* b = CreateObject("ball");
    b->transform().SetPosition({-6.0 + nudge, 1.0 + i, -6.0 + 2 * i});
    b->AddComponent<SphereCollider>()->SetRadius(0.4);
    auto* rb = b->AddComponent<Rigidbody>();
    rb->SetVelocity({5, 2, 5.0 - i});
    b->AddComponent<Prober>();
  }
  GameObject* zone = CreateObject("zone");
  auto* z = zone->AddComponent<BoxCollider>();
  z->SetIsTrigger(true);
  z->SetSize({4, 4, 4});
  ctx.StepSeconds(4);
  return ctx.engine().StateHash();
}

TEST(PhysicsDeterminism, TwoRunsGiveTheSameHash) {
  const std::uint64_t a = RunScene(0), b = RunScene(0);
  EXPECT_EQ(a, b);
  // The hash does see the simulation: a billionth of a unit at the start changes it.
  EXPECT_NE(a, RunScene(1e-9));
}

}  // namespace
}  // namespace ts::testing
