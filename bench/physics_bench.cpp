// SPDX-License-Identifier: MIT
// Physics scenarios: a road full of traffic driven every step, with the rays the game casts
// and the contacts it dispatches, at the origin and a million units down the road.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "bench/bench.h"
#include "engine/physics/physics_system.h"
#include "engine/testing/test_context.h"
#include "platform/physics.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int kCars = 100;
constexpr int kRaysPerCar = 6;  // a 5-unit brake probe and five 50-unit obstacle rays
constexpr int kWarmup = 100;
constexpr int kSteps = 500;

// The player: rides at 40 along +z, weaving across the lanes, pushed back on hitting a car.
class Rider : public Component {
 public:
  void FixedUpdate() override {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    // A new lane every second, in a fixed order.
    phase += 0.02;
    const double lanes[7] = {-4, 1, 4, -2, 3, -4.5, 0};
    const double target = lanes[static_cast<int>(phase) % 7];
    const double x = transform().position().x;
    rb->SetVelocity({std::clamp((target - x) * 4, -12.0, 12.0), rb->velocity().y, 40});
  }
  void OnCollisionEnter(const Collision& c) override {
    if (!c.gameObject().CompareTag("AI")) return;
    ++hits;
    auto* rb = gameObject().GetComponent<Rigidbody>();
    rb->AddForce(Vec3::Forward() * (-30 * rb->mass()), ForceMode::Impulse);
  }
  double phase = 0;
  int hits = 0;
};

// All the traffic, the way the game drives each vehicle every physics step: a short probe
// that brakes through drag, five long obstacle rays, a set velocity, and recycling of cars
// that fell behind the player to the head of the column.
class Traffic : public Component {
 public:
  void FixedUpdate() override {
    const auto t0 = Clock::now();
    const double player_z = player->transform().position().z;
    for (GameObject* car : cars) {
      auto* rb = car->GetComponent<Rigidbody>();
      const Vec3 pos = car->transform().position();
      RaycastHit hit;
      if (Physics::Raycast(pos + Vec3{0, 0.2, 1.5}, Vec3::Forward(), 5, hit, ~(1u << 14)) &&
          (hit.gameObject()->CompareTag("AI") || hit.gameObject()->CompareTag("Player"))) {
        rb->SetDrag(rb->drag() + 15);
        ++hits;
      } else {
        rb->SetDrag(0);
      }
      const Vec3 from = pos + Vec3{0, 2, 0};
      const Vec3 dirs[5][2] = {{{0, 0, 0}, {0, 0, 1}},
                               {{0, 0, 0}, {2, 0, 50}},
                               {{0, 0, 0}, {-2, 0, 50}},
                               {{1, -2, 0}, {0, 0, 1}},
                               {{-1, -2, 0}, {0, 0, 1}}};
      for (const auto& d : dirs) {
        if (Physics::Raycast(from + d[0], d[1], 50, hit)) {
          ++hits;
          break;
        }
      }
      rays += kRaysPerCar;
      rb->SetVelocity({0, 0, 20});
      if (pos.z < player_z - 50) {
        car->transform().SetPosition({pos.x, pos.y, pos.z + 1000});
        ++recycled;
      }
    }
    driving += Clock::now() - t0;
  }
  GameObject* player = nullptr;
  std::vector<GameObject*> cars;
  std::int64_t rays = 0, hits = 0, recycled = 0;
  Clock::duration driving{};
};

struct Outcome {
  std::vector<double> step_ms;
  std::vector<double> driving_ms;
  std::int64_t rays = 0, hits = 0, recycled = 0, contacts = 0;
  int player_hits = 0;
  std::uint64_t state_hash = 0;
  std::vector<Vec3> final_positions;  // relative to the start of the road
};

Outcome RunTraffic(double z0) {
  engine::TestContext ctx(1, nullptr, 0.02);  // one physics step per frame
  engine::AddPhysicsSystem(ctx.engine());
  // Road pieces, 2000 long, laid end to end.
  for (int i = 0; i < 4; ++i) {
    GameObject* road = CreateObject("road");
    road->SetTag("Base");
    road->transform().SetPosition({0, -0.5, z0 - 500 + 2000.0 * i + 1000});
    road->AddComponent<BoxCollider>()->SetSize({12, 1, 2000});
  }
  GameObject* player = CreateObject("Player");
  player->SetTag("Player");
  player->transform().SetPosition({0, 0.5, z0});
  player->AddComponent<BoxCollider>()->SetSize({1, 1, 2});
  auto* prb = player->AddComponent<Rigidbody>();
  prb->SetMass(200);
  prb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* rider = player->AddComponent<Rider>();

  GameObject* holder = CreateObject("traffic");
  auto* traffic = holder->AddComponent<Traffic>();
  traffic->player = player;
  const double lanes[5] = {-4, -2, 0, 2, 4};
  for (int i = 0; i < kCars; ++i) {
    GameObject* car = CreateObject("car");
    car->SetTag("AI");
    car->SetLayer(12);
    // A staggered column around the player, bottoms on the road; those falling behind are
    // moved to the head of it, as the spawner reuses them.
    car->transform().SetPosition({lanes[i % 5], 0.75, z0 - 40 + 10.0 * i + 3.0 * (i % 3)});
    car->AddComponent<BoxCollider>()->SetSize({1.8, 1.5, 4});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    traffic->cars.push_back(car);
  }

  Outcome out;
  for (int i = 0; i < kWarmup; ++i) ctx.engine().Frame(0.02);
  const auto stats0 = engine::GetPhysicsStats(ctx.engine());
  traffic->rays = traffic->hits = traffic->recycled = 0;
  for (int i = 0; i < kSteps; ++i) {
    traffic->driving = {};
    const auto t0 = Clock::now();
    ctx.engine().Frame(0.02);
    out.step_ms.push_back(Ms(Clock::now() - t0));
    out.driving_ms.push_back(Ms(traffic->driving));
  }
  out.rays = traffic->rays;
  out.hits = traffic->hits;
  out.recycled = traffic->recycled;
  out.contacts = static_cast<std::int64_t>(engine::GetPhysicsStats(ctx.engine()).contactEvents -
                                           stats0.contactEvents);
  out.player_hits = rider->hits;
  out.state_hash = ctx.engine().StateHash();
  out.final_positions.push_back(player->transform().position() - Vec3{0, 0, z0});
  for (GameObject* car : traffic->cars)
    out.final_positions.push_back(car->transform().position() - Vec3{0, 0, z0});
  return out;
}

void Describe(const Outcome& o, Result& r) {
  std::vector<double> physics;
  for (std::size_t i = 0; i < o.step_ms.size(); ++i)
    physics.push_back(o.step_ms[i] - o.driving_ms[i]);
  r.extra["rays_per_step"] = static_cast<double>(o.rays) / kSteps;
  r.extra["ray_hits"] = o.hits;
  r.extra["contact_calls"] = o.contacts;
  r.extra["player_hits"] = o.player_hits;
  r.extra["recycled"] = o.recycled;
  r.extra["state_hash"] = fmt::format("{:016x}", o.state_hash);
  r.extra["player_distance"] = o.final_positions[0].z;
  r.extra["driving_and_rays_median_ms"] = Median(o.driving_ms);
  r.extra["physics_median_ms"] = Median(physics);
}

Result Traffic() {
  Outcome o = RunTraffic(0);
  Result r;
  r.samples = o.step_ms;
  Describe(o, r);
  return r;
}

// The same scene a million units along the road must behave the same and cost the same.
Result Far() {
  Outcome near = RunTraffic(0);
  Outcome far = RunTraffic(1e6);
  Result r;
  r.samples = far.step_ms;
  Describe(far, r);
  double drift = 0;
  for (std::size_t i = 0; i < near.final_positions.size(); ++i)
    drift = std::max(drift, Distance(near.final_positions[i], far.final_positions[i]));
  r.extra["near_median_ms"] = Median(near.step_ms);
  r.extra["ratio_far_to_near"] = Median(far.step_ms) / Median(near.step_ms);
  r.extra["ray_hits_near"] = near.hits;
  r.extra["contact_calls_near"] = near.contacts;
  r.extra["same_hits_and_contacts"] =
      near.hits == far.hits && near.contacts == far.contacts && near.player_hits == far.player_hits;
  r.extra["max_position_difference"] = drift;
  return r;
}

}  // namespace

void RegisterPhysicsScenarios() {
  Register({"physics-traffic", "ms",
            "one physics step of 100 driven traffic boxes and a player on the road, 600 rays of "
            "5 to 50 units and contact dispatch",
            Traffic});
  Register({"physics-far", "ms",
            "physics-traffic 1,000,000 units along +z: compares hits, contacts and positions "
            "with the scene at the origin, and the cost",
            Far});
}

}  // namespace ts::bench
