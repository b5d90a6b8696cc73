// SPDX-License-Identifier: MIT
// Every obstacle group lets a lone traffic vehicle that swerves by its rules past, from every
// lane and in both directions, except on the centre line, where the rule never swerves.
#include <fmt/format.h>

#include <functional>
#include <vector>

#include "content/design_tables.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

class ObstacleLanes : public TrafficTest {
 protected:
  void SetUp() override {
    // The road the race lays, its top just under y = 0, where the two low obstacle rays fly.
    GameObject* ground = CreateObject("Ground");
    ground->SetTag("Base");
    ground->transform().SetPosition({0, -0.501, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 4000});
  }

  struct Outcome {
    bool crashed = false;
    bool passed = false;
  };

  // Model `model` from lane `x`, 60 before the group's near end, until it is 20 beyond the far
  // end (or has had 20 s).
  Outcome Drive(int group, double x, bool oncoming, int model) {
    const content::ObstacleGroupRow* row = content::ObstacleGroupRowFor(group);
    double far = 0;
    for (const content::ObstaclePiece& p : row->pieces) far = std::max(far, p.z);
    const double origin = 1000;
    GameObject* g =
        Instantiate(fmt::format("ObstacleType{}", group), {0, 0, origin}, Quat::Identity());
    const double start = oncoming ? origin + far + 60 : origin - 60;
    const double goal = oncoming ? origin - 20 : origin + far + 20;
    MovingAICar* car = Vehicle(model, {x, 0, start}, oncoming);
    Outcome out;
    for (int i = 0; i < 1000 && !out.passed; ++i) {
      Step();
      out.crashed = out.crashed || car->IsCrashed;
      const double z = car->transform().position().z;
      out.passed = oncoming ? z < goal : z > goal;
    }
    Destroy(&car->transform().parent()->gameObject());
    Destroy(g);
    Step();
    return out;
  }

  static GameObject* Root(MovingAICar* car) { return &car->transform().parent()->gameObject(); }

  // Where a sedan swerving from lane -3 round group 1 is across the road, step by step, with
  // whatever `place` puts on the road first.
  std::vector<double> SwervePath(const std::function<GameObject*()>& place) {
    GameObject* g = Instantiate("ObstacleType1", {0, 0, 1000}, Quat::Identity());
    GameObject* other = place();
    MovingAICar* car = Vehicle(2, {-3, 0, 940});
    std::vector<double> xs;
    for (int i = 0; i < 200 && !car->IsCrashed; ++i) {
      Step();
      xs.push_back(car->transform().position().x);
    }
    EXPECT_FALSE(car->IsCrashed);
    Destroy(Root(car));
    Destroy(g);
    if (other) Destroy(other);
    Step();
    return xs;
  }
};

TEST_F(ObstacleLanes, PickupsAndOvertakeTriggersLieBetweenTheObstacleRays) {
  // A ray that meets a trigger first ends the swerve where it is; these must not change it.
  const std::vector<double> alone = SwervePath([] { return nullptr; });
  ASSERT_FALSE(alone.empty());
  const struct {
    const char* what;
    std::function<GameObject*()> place;
  } others[] = {
      // A car 20 ahead in the lane the swerve crosses, driving along: its body is under the
      // high rays and over the low ones, so only its overtake trigger could be met.
      {"a car's overtake trigger",
       [this] {
         return Root(Vehicle(1, {1.5, 0, 960}));
       }},
      {"a car's overtake trigger further on",
       [this] {
         return Root(Vehicle(1, {-1, 0, 985}));
       }},
      {"a booster",
       [] {
         return Instantiate("Booster", {-0.5, 1, 985}, Quat::Identity());
       }},
      {"a coin row",
       [] {
         return Instantiate("Coinset", {-1, 0, 970}, Quat::Identity());
       }},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.what);
    EXPECT_EQ(SwervePath(o.place), alone);
  }
}

TEST_F(ObstacleLanes, ALoneVehicleGetsPastEveryGroupFromEveryLaneButTheCentre) {
  // The shortest car and the longest vehicle that drives both ways.
  for (int model : {1, 7})
    for (int group = 1; group <= content::kObstacleGroupCount; ++group)
      for (bool oncoming : {false, true})
        for (int lane = -4; lane <= 4; ++lane) {
          if (lane == 0) continue;  // no side to prefer: it keeps going, whatever is there
          SCOPED_TRACE(fmt::format("model {}, group {}, lane {}, {}", model, group, lane,
                                   oncoming ? "oncoming" : "with the traffic"));
          const Outcome o = Drive(group, lane, oncoming, model);
          EXPECT_FALSE(o.crashed);
          EXPECT_TRUE(o.passed);
        }
}

}  // namespace
}  // namespace ts::testing
