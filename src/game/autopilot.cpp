// SPDX-License-Identifier: MIT
#include "game/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "game/script_driver.h"
#include "core/gamemanager.h"
#include "engine/input_state.h"
#include "hud/uicontrol.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/movingaicar.h"

namespace ts::game {

namespace {
constexpr int kLanes = 21;  // look-out points from x = -5 to 5, half a unit apart
constexpr double kLook = 70;
// Look-outs either side a lane must find clear: the bike's half-width plus a margin for its sway.
constexpr int kHalfWidth = 2;
constexpr double kBehind = 14;  // longer than the longest vehicle
constexpr LayerMask kNotWheels = kAllLayers & ~(1u << 14);

double LaneX(int i) {
  return -5 + 0.5 * i;
}
}  // namespace

void Autopilot::Press(const char* handler) {
  // The path a script line's press takes, so a recording of this ride holds every press.
  if (UIcontrol::Obj) PressHandler(handler, std::nullopt, on_handler);
}

void Autopilot::Drive(engine::InputState& input) {
  // The help card waits for its button, as it would for a rider.
  if (UIcontrol* ui = UIcontrol::Obj.Get(); ui && ui->HelpObj && ui->HelpObj->activeInHierarchy())
    Press("HelpOkClik");
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!gc) return;
  const Vec3 bike = gc->transform().position();
  // A rider looks again every few frames (about 50 ms) and steers in between.
  if (frame_ % 3 == 0) HoldFire(bike);
  if (frame_++ % 3 != 0) {
    input.acceleration.x = std::clamp((target_x_ - bike.x) * 0.4, -0.17, 0.17);
    return;
  }
  std::array<double, kLanes> free{};
  std::array<double, kLanes> prize{};
  // From behind the bike, so that traffic alongside counts as in the way (distance 0); then
  // the pickups ahead. Each set of look-outs looks the scene up once.
  std::array<Physics::RayQuery, kLanes> traffic_rays, prize_rays;
  for (int i = 0; i < kLanes; ++i) {
    traffic_rays[static_cast<std::size_t>(i)] = {{LaneX(i), 0.8, bike.z - kBehind},
                                                 Vec3::Forward()};
    prize_rays[static_cast<std::size_t>(i)] = {{LaneX(i), 1, bike.z}, Vec3::Forward()};
  }
  const auto traffic_hits = Physics::RaycastAllEach(traffic_rays, kLook + kBehind, kNotWheels,
                                                    QueryTriggerInteraction::Ignore);
  const auto prize_hits =
      Physics::RaycastAllEach(prize_rays, 40, kNotWheels, QueryTriggerInteraction::Collide);
  for (int i = 0; i < kLanes; ++i) {
    double d = kLook;
    for (const RaycastHit& h : traffic_hits[static_cast<std::size_t>(i)]) {
      const GameObject* o = h.gameObject();
      if (!o || o->CompareTag("Player") || o->CompareTag("Base")) continue;
      const auto* car = o->GetComponentInParent<MovingAICar>();
      if (car && car->Bodyobj) {
        // A vehicle whose front is already behind the bike is no longer in the way.
        const auto* box = car->Bodyobj->GetComponent<BoxCollider>();
        const double half = box ? box->size().z / 2 : 2;
        if (car->transform().position().z + half < bike.z - 1.5) continue;
      }
      d = std::max(0.0, h.point.z - (bike.z + 1));
      // Oncoming traffic closes three times as fast as traffic going our way opens.
      if (car && car->Istwoway) d /= 3;
      break;
    }
    free[static_cast<std::size_t>(i)] = d;
    for (const RaycastHit& h : prize_hits[static_cast<std::size_t>(i)]) {
      GameObject* o = h.gameObject();
      if (o && (o->CompareTag("Coin") || o->CompareTag("Booster") || o->CompareTag("Magnet")))
        prize[static_cast<std::size_t>(i)] += 1;
    }
  }
  std::array<double, kLanes> clear{};
  for (int i = 0; i < kLanes; ++i) {
    double c = kLook;
    for (int j = std::max(0, i - kHalfWidth); j <= std::min(kLanes - 1, i + kHalfWidth); ++j)
      c = std::min(c, free[static_cast<std::size_t>(j)]);
    clear[static_cast<std::size_t>(i)] = c;
  }
  const int here = std::clamp(static_cast<int>(std::lround((bike.x + 5) / 0.5)), 0, kLanes - 1);
  // A lane is as clear as the worst look-out within a vehicle's half-width of it.
  double best = -1e9;
  int best_i = here;
  // Blocked where it is: any way out will do.
  const bool stuck = clear[static_cast<std::size_t>(here)] < 30;
  for (int i = 0; i < kLanes; ++i) {
    // Only lanes it can reach without cutting through something close.
    bool reachable = true;
    for (int j = std::min(i, here); j <= std::max(i, here); ++j)
      // The bike drifts sideways about one unit for every eight it rides, so a lane on the way
      // must stay clear until the bike has crossed it, not just for now.
      if (j != here && !stuck &&
          clear[static_cast<std::size_t>(j)] < 6 * std::abs(LaneX(j) - bike.x) + 2)
        reachable = false;
    if (!reachable) continue;
    const double clear_i = clear[static_cast<std::size_t>(i)];
    const double move = std::abs(LaneX(i) - bike.x);
    // Pickups only where the lane is safe well beyond them.
    double score = clear_i - 0.8 * move +
                   (clear_i > 45 ? 6 * prize[static_cast<std::size_t>(i)] : 0) +
                   (std::abs(LaneX(i) - target_x_) < 0.3 ? 3 : 0);
    // In two-way traffic the left half is the oncoming side: keep right unless it is blocked.
    if (AIvehilcecontrol::Istwoway && LaneX(i) < -0.5) score -= 15;
    if (score > best) {
      best = score;
      best_i = i;
    }
  }
  target_x_ = LaneX(best_i);
  // Boxed in: no lane it can reach is clear for long, so brake as a rider would and let the gap
  // open; let go once the way ahead is clear again.
  if (UIcontrol::Obj) {
    const bool boxed = clear[static_cast<std::size_t>(best_i)] < 18;
    if (boxed && !braking_) Press("Deaccel");
    if (!boxed && braking_) Press("Disablebooster");
    braking_ = boxed;
  }
  if (std::getenv("TS_AUTOPILOT_DEBUG")) {
    static int n = 0;
    Rigidbody* rb = gc->gameObject().GetComponent<Rigidbody>();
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
  // The bike steers by six times the sideways reading, full lock from 1/6 g.
  input.acceleration.x = std::clamp((target_x_ - bike.x) * 0.4, -0.17, 0.17);
}

void Autopilot::HoldFire(const Vec3& bike) {
  UIcontrol* ui = UIcontrol::Obj.Get();
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!ui || !gc) return;
  // The turret's window: a live enemy less than 50 ahead or 5 behind. Traffic is not a target
  // the turret chooses; shot down in the bike's own lane it would brake into the bike's way.
  bool target = false;
  if (GameManager* gm = GameManager::Instance.Get())
    for (const Handle<GameObject>& h : gm->AIList)
      if (GameObject* e = h.Get()) {
        const double dz = e->transform().position().z - bike.z;
        target = target || (dz < 50 && dz > -5);
      }
  target = target && !gc->IsCrashed && !Gamecontrol::Intronow && !Gamecontrol::Gamestopnow;
  if (target && !firing_) Press("FireDown");
  if (!target && firing_) Press("FireUp");  // a lifted finger: held beams end
  firing_ = target;
}

void AutopilotSystem::SetUnhurt(bool on) {
  unhurt_ = on;
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->Unhurt = on;
}

void AutopilotSystem::BeginFrame() {
  // Unhurt is a test and benchmark aid: the bike's shield stays up, and as the shield does not
  // stop shots, the bike is spared them too. Both live in the bike, which each race makes anew.
  if (unhurt_)
    if (Gamecontrol* gc = Gamecontrol::Obj.Get()) {
      gc->Dontcrashnow = true;
      gc->Unhurt = true;
    }
  if (far_view_)
    if (Camera* cam = Camera::main()) cam->fieldOfView = 25;
  if (drive_) pilot_.Drive(game_.input());
}

}  // namespace ts::game
