/*
 * Steers the bike with ray casts along 21 look-out points across the road. For each point one cast
 * measures the clear distance ahead and a second counts pickups. The points are then scored on
 * clearance, sideways distance, pickups and nearness to the last target, and the best becomes the
 * new target. Only the tilt's x is written to the input, and the target carried from call to call
 * steadies the choice.
 */
#include "app/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/input_state.h"
#include "platform/physics.h"
#include "race/gamecontrol.h"
#include "traffic/movingaicar.h"

namespace ts::app {

namespace {
constexpr int kLanes = 21;  // look-out points from x = -5 to 5, half a unit apart
constexpr double kLook = 70;
constexpr LayerMask kNotWheels = kAllLayers & ~(1u << 14);

double LaneX(int i) {
  return -5 + 0.5 * i;
}
}  // namespace

void Autopilot::Drive(engine::InputState& input) {
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!gc) return;
  const Vec3 bike = gc->transform().position();
  std::array<double, kLanes> free{};
  std::array<double, kLanes> prize{};
  for (int i = 0; i < kLanes; ++i) {
    const Vec3 from{LaneX(i), 0.8, bike.z};  // from inside the bike, which rays then skip
    RaycastHit hit;
    double d = kLook;
    // A ray that meets nothing, or first meets something tagged Base, leaves the full 70. An
    // Istwoway car 60 ahead counts as 20.
    if (Physics::Raycast(from, Vec3::Forward(), kLook, hit, kNotWheels,
                         QueryTriggerInteraction::Ignore) &&
        !hit.gameObject()->CompareTag("Base")) {
      d = hit.distance;
      // Oncoming traffic closes three times as fast as traffic going our way opens.
      if (const auto* car = hit.gameObject()->GetComponentInParent<MovingAICar>();
          car && car->Istwoway)
        d /= 3;
    }
    free[static_cast<std::size_t>(i)] = d;
    // Unlike the cast above, this one includes trigger colliders and goes on past the first hit.
    for (const RaycastHit& h : Physics::RaycastAll({LaneX(i), 1, bike.z}, Vec3::Forward(), 40,
                                                   kNotWheels, QueryTriggerInteraction::Collide)) {
      GameObject* o = h.gameObject();
      if (o && (o->CompareTag("Coin") || o->CompareTag("Booster") || o->CompareTag("Magnet")))
        prize[static_cast<std::size_t>(i)] += 1;
    }
  }
  // A lane is as clear as the worst look-out within a vehicle's half-width of it.
  double best = -1e9;
  int best_i = 10;
  // The outermost points only inform their neighbours, so the target stays within -4.5 to 4.5.
  for (int i = 1; i < kLanes - 1; ++i) {
    double clear = kLook;
    for (int j = std::max(0, i - 2); j <= std::min(kLanes - 1, i + 2); ++j)
      clear = std::min(clear, free[static_cast<std::size_t>(j)]);
    const double move = std::abs(LaneX(i) - bike.x);
    // Pickups only where the lane is safe well beyond them.
    const double score = clear - 0.8 * move +
                         (clear > 45 ? 6 * prize[static_cast<std::size_t>(i)] : 0) +
                         (std::abs(LaneX(i) - target_x_) < 0.3 ? 3 : 0);
    // On a tie the lower x wins, as only a strictly better score replaces it.
    if (score > best) {
      best = score;
      best_i = i;
    }
  }
  target_x_ = LaneX(best_i);
  if (std::getenv("TS_AUTOPILOT_DEBUG")) {
    static int n = 0;
    Rigidbody* rb = gc->gameObject().GetComponent<Rigidbody>();
    // The counter moves only on slow calls, so one in 60 of those prints.
    if (rb && rb->velocity().z < 10 && n++ % 60 == 0) {
      std::string line;
      for (int i = 0; i < kLanes; ++i)
        line += fmt::format("{:.0f} ", free[static_cast<std::size_t>(i)]);
      fmt::print(stderr, "z={:.1f} x={:.2f} vz={:.1f} target={:.1f} free: {}\n", bike.z, bike.x,
                 rb->velocity().z, target_x_, line);
      std::vector<RaycastHit> all = Physics::RaycastAll(
          {bike.x, 0.8, bike.z}, Vec3::Forward(), 5, kNotWheels, QueryTriggerInteraction::Collide);
      for (auto& h : all)
        fmt::print(stderr, "   hit {} tag {} at {:.2f}\n", h.gameObject()->name(),
                   h.gameObject()->tag(), h.distance);
    }
  }
  // Tilt grows with the distance to the target and reaches its limit about 0.83 units away.
  input.acceleration.x = std::clamp((target_x_ - bike.x) * 0.6, -0.5, 0.5);
}

}  // namespace ts::app
