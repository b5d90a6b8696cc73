// SPDX-License-Identifier: MIT
// A headless race for traffic tests: physics, the traffic content, a stand-in bike (a switched-off
// Gamecontrol with a rigid body that rides along +z at a set speed) and, on request, the spawner.
// The class-level values start as a fresh process has them; an unexpected error line fails.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/built_game.h"
#include "common/logged_test.h"
#include "content/race_statics.h"
#include "content/traffic_prefabs.h"
#include "core/gamemanager.h"
#include "engine/random_source.h"
#include "engine/testing/test_context.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/movingaicar.h"

namespace ts::testing {

// Holds the bike at `speed` along +z (and still across) every physics step.
class TestRider : public Component {
 public:
  double speed = 0;
  void FixedUpdate() override {
    if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->SetVelocity({0, 0, speed});
  }
};

class TrafficTest : public LoggedTest {
 protected:
  explicit TrafficTest(bool two_way = false) : ctx_(BuiltGame(3, 0.02)) {
    Gamecontrol::Intronow = false;  // the race is under way
    Menupage::Checkistwoway = two_way;
  }

  GameObject* Bike(const Vec3& at = Vec3::Zero(), double speed = 0) {
    GameObject* bike = CreateObject("Player");
    bike->transform().SetPosition(at);
    auto* rb = bike->AddComponent<Rigidbody>();
    rb->SetMass(250);
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    // The bike controller is there for its handle and fields; its riding stays off.
    auto* gc = bike->AddComponent<Gamecontrol>();
    gc->SetEnabled(false);
    Gamecontrol::Obj = gc;
    rider_ = bike->AddComponent<TestRider>();
    rider_->speed = speed;
    GameObject* col = CreateObject("PlayerCollider", &bike->transform());
    col->SetTag("Player");
    col->AddComponent<BoxCollider>()->SetSize({0.8, 1.4, 2.0});
    return bike;
  }

  // Registry with blast effects, interface, and the spawner (its start-up runs on the next frame).
  AIvehilcecontrol* Spawner() {
    GameObject* ui = CreateObject("UIcontrol");
    auto* uic = ui->AddComponent<UIcontrol>();
    uic->SetEnabled(false);  // only its kill counters are wanted
    UIcontrol::Obj = uic;
    GameObject* spawner = content::BuildTrafficObjects();
    return spawner->GetComponent<AIvehilcecontrol>();
  }

  // A vehicle of model `n` made directly from its resource, with a spawner to report to.
  MovingAICar* Vehicle(int n, const Vec3& at, bool oncoming = false) {
    GameObject* root = Instantiate("Prefabs/Vehicle" + std::to_string(n), at, Quat::Identity());
    auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
    car->Istwoway = oncoming;
    return car;
  }

  GameObject* Obstacle(const std::string& tag, const Vec3& at, const Vec3& size = {1.9, 4, 1}) {
    GameObject* o = CreateObject(tag);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    auto* b = o->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(tag == "ObstacleHint");
    return o;
  }

  void Step(int n = 1) { ctx_.StepPhysics(n); }
  void Seconds(double s) { Step(static_cast<int>(s / 0.02 + 0.5)); }
  engine::RandomSource Twin() { return ctx_.engine().random(); }

  engine::TestContext ctx_;
  TestRider* rider_ = nullptr;
};

}  // namespace ts::testing
