// SPDX-License-Identifier: MIT
// A headless game with the physics backend, one physics step per frame, and small builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_system.h"
#include "engine/testing/test_context.h"
#include "platform/physics.h"

namespace ts::testing {

inline void ExpectNear(const Vec3& a, const Vec3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : ctx_(1, nullptr, 0.02) { engine::AddPhysicsSystem(ctx_.engine()); }

  void Step(int n = 1) { ctx_.StepPhysics(n); }
  void Seconds(double s) { Step(static_cast<int>(s / 0.02 + 0.5)); }
  engine::PhysicsStats Stats() { return engine::GetPhysicsStats(ctx_.engine()); }

  // A static box (no body) with its top face at `top`, centred at x = z = 0 unless moved.
  GameObject* Ground(double top = 0, Vec3 size = {40, 1, 40}, const std::string& tag = "Base") {
    GameObject* g = CreateObject("ground");
    g->SetTag(tag);
    g->transform().SetPosition({0, top - size.y / 2, 0});
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }

  GameObject* Ball(const Vec3& pos, double radius = 0.5, double mass = 1) {
    GameObject* b = CreateObject("ball");
    b->transform().SetPosition(pos);
    b->AddComponent<SphereCollider>()->SetRadius(radius);
    b->AddComponent<Rigidbody>()->SetMass(mass);
    return b;
  }

  GameObject* Crate(const Vec3& pos, const Vec3& size = Vec3::One(), double mass = 1) {
    GameObject* b = CreateObject("crate");
    b->transform().SetPosition(pos);
    b->AddComponent<BoxCollider>()->SetSize(size);
    b->AddComponent<Rigidbody>()->SetMass(mass);
    return b;
  }

  // A static trigger box.
  GameObject* Zone(const Vec3& pos, const Vec3& size, const std::string& tag = "Zone") {
    GameObject* z = CreateObject("zone");
    z->SetTag(tag);
    z->transform().SetPosition(pos);
    auto* box = z->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return z;
  }

  engine::TestContext ctx_;
};

// Records every physics call it receives.
class Recorder : public Component {
 public:
  struct Call {
    std::string what;   // "enter", "exit", "trigger-enter", "trigger-exit"
    std::string other;  // the other collider's object
    Collision collision;
    Vec3 where;  // this object's position at the call
  };
  void OnCollisionEnter(const Collision& c) override {
    calls.push_back({"enter", c.gameObject().name(), c, transform().position()});
  }
  void OnCollisionExit(const Collision& c) override {
    calls.push_back({"exit", c.gameObject().name(), c, transform().position()});
  }
  void OnTriggerEnter(Collider& c) override {
    calls.push_back({"trigger-enter", c.gameObject().name(), {}, transform().position()});
  }
  void OnTriggerExit(Collider& c) override {
    calls.push_back({"trigger-exit", c.gameObject().name(), {}, transform().position()});
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& c : calls) n += c.what == what;
    return n;
  }
  std::vector<Call> calls;
};

}  // namespace ts::testing
