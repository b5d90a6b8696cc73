// SPDX-License-Identifier: MIT
// Suspension wheels: a ray down each wheel finds the ground; spring and damper carry the body's
// weight and the friction curves turn slip into forces along and across the ground. Forces go
// into the body as impulses before Bullet's step, so contacts and wheels are solved together.
//
// The tyre model is deliberately simple: the sideways force removes as much sideways sliding as
// the curve allows in one step; along the ground the force brings tread and ground speed
// together, limited by the curve, with the wheel's spin (motor, brake, the tyre's reaction)
// integrated alongside. A wheel the brake can hold is locked and grips like a sliding tyre;
// that is what lets a braked vehicle stand on a slope instead of creeping.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_util.h"

namespace ts::engine {

void PhysicsSystem::StepWheels(double dt) {
  for (auto& bp : bodies_) {
    BodyRec& b = *bp;
    if (!b.in_world || b.wheels.empty()) continue;
    int working = 0;
    for (ColliderRec* w : b.wheels)
      if (!w->degenerate) ++working;
    const double sprung = working > 0 ? b.comp->mass() / working : 0;
    // Every wheel's force comes from the same state of the body, then all are applied: one
    // wheel's push does not change what the next one sees.
    impulses_.clear();
    for (ColliderRec* w : b.wheels) {
      auto& wheel = *static_cast<WheelCollider*>(w->comp);
      wheel.sprung_mass_ = sprung;
      if (w->degenerate) {
        wheel.grounded_ = false;
        wheel.spin_ = wheel.rpm_ = 0;
        continue;
      }
      StepWheel(b, *w, dt);
    }
    for (const WheelImpulse& j : impulses_) {
      b.rb->applyImpulse(Bt(j.impulse), Bt(j.point) - b.rb->getCenterOfMassPosition());
      if (j.ground) {
        j.ground->applyImpulse(Bt(-j.impulse), Bt(j.point) - j.ground->getCenterOfMassPosition());
        j.ground->activate();
      }
    }
  }
}

void PhysicsSystem::StepWheel(BodyRec& b, ColliderRec& c, double dt) {
  auto& w = *static_cast<WheelCollider*>(c.comp);
  btRigidBody& rb = *b.rb;
  Vec3 bp;
  Quat br;
  b.ObjectPose(bp, br);
  const Vec3 attach = bp + br * c.rel_pos;
  const Quat frame = br * c.rel_rot;
  const Vec3 up = frame * Vec3::Up();
  const Quat steered = frame * Quat::AngleAxis(w.steer_angle_, Vec3::Up());
  const double r = c.radius;
  const double travel = w.suspension_distance_;
  const double inertia = std::max(0.5 * w.mass_ * r * r, 1e-9);
  const double drive = w.motor_torque_ - w.damping_rate_ * w.spin_;
  const double brake_dw = w.brake_torque_ * dt / inertia;
  // Brake torque takes spin away but never turns the wheel the other way.
  auto braked = [&](double spin) {
    return std::abs(spin) <= brake_dw ? 0.0 : spin - std::copysign(brake_dw, spin);
  };

  Ray ray;
  ray.origin = attach;
  ray.dir = -up;
  ray.length = travel + r;
  ray.mask = CollidingLayers(c.layer());
  ray.triggers = false;
  ray.ignore = &b;
  ray.wheels = false;
  RaycastHit ground_hit;
  const bool grounded = b.stepped && RayClosest(ray, ground_hit);

  double drop = travel;
  double new_spin;
  if (!grounded) {
    new_spin = b.stepped ? braked(w.spin_ + drive * dt / inertia) : w.spin_;
    c.last_compression = -1;
    w.grounded_ = false;
    w.hit_ = WheelHit{};
  } else {
    const double compression = std::clamp(travel + r - ground_hit.distance, 0.0, travel);
    drop = travel - compression;
    const Vec3 p = ground_hit.point;
    const Vec3 n = ground_hit.normal;
    // The ground's own motion, when it is a body.
    btRigidBody* ground = nullptr;
    Vec3 ground_vel;
    if (Collider* gc = ground_hit.collider.Get(); gc && gc->rec_ && gc->rec_->body) {
      BodyRec* gb = gc->rec_->body;
      if (gb->in_world) {
        ground_vel = Ts(gb->rb->getVelocityInLocalPoint(Bt(p) - gb->rb->getCenterOfMassPosition()));
        if (gb->stepped) ground = gb->rb.get();
      }
    }
    const btVector3 arm = Bt(p) - rb.getCenterOfMassPosition();
    const Vec3 rel = Ts(rb.getVelocityInLocalPoint(arm)) - ground_vel;

    // Suspension: the spring holds the carried weight at the target position.
    const JointSpring& s = w.spring_;
    // Compression speed from the wheel's own travel: the body's velocity already holds this
    // step's gravity, which the damper must not fight.
    const double closing = c.last_compression >= 0 ? (compression - c.last_compression) / dt : 0;
    c.last_compression = compression;
    double damper = s.damper * closing;
    // An explicit damper stronger than the carried mass can stop within a step would bounce.
    const double damper_limit = w.sprung_mass_ * std::abs(closing) / dt;
    damper = std::clamp(damper, -damper_limit, damper_limit);
    const double load = std::max(
        0.0, w.sprung_mass_ * gravity.Length() +
                 s.spring * (compression - travel * std::clamp(s.targetPosition, 0.0, 1.0)) +
                 damper);

    // Ground frame of the tyre.
    Vec3 fwd = steered * Vec3::Forward();
    fwd = fwd - n * Dot(fwd, n);
    if (fwd.SqrLength() < 1e-18) fwd = Cross(steered * Vec3::Right(), n);
    fwd = fwd.Normalized();
    const Vec3 side = Cross(n, fwd);  // to the right
    const double v_long = Dot(rel, fwd), v_lat = Dot(rel, side);
    // Each wheel stops its share of the body (the contact is far below the centre of mass, so
    // the point's own effective mass would mostly roll the body instead of stopping it).
    auto share = [&](const Vec3& dir) {
      double d = 1 / std::max(w.sprung_mass_, 1e-9);
      if (ground) d += ground->computeImpulseDenominator(Bt(p), Bt(dir));
      return 1 / d;
    };
    const double m_long = share(fwd), m_lat = share(side);

    // A curve's grip at a slip. However large the stiffness (infinite too), the clamps below
    // give at most the force that stops the slip; a negative or NaN one grips nothing (either
    // used to leave the force unbounded).
    auto grip_of = [&](const WheelFrictionCurve& curve, double at) {
      const double k = curve.stiffness;
      if (!(k > 0)) return 0.0;
      const double g = curve.Evaluate(at) * load;
      return g > 0 ? g * k : 0.0;  // k infinite: infinite, never 0 x inf
    };

    // Across the ground.
    const WheelFrictionCurve& sc = w.sideways_friction_;
    const double slip_lat = std::atan2(v_lat, std::abs(v_long));
    const double grip_lat = grip_of(sc, slip_lat);
    const double f_lat = std::clamp(-v_lat * m_lat / dt, -grip_lat, grip_lat);

    // Along the ground.
    const WheelFrictionCurve& fc = w.forward_friction_;
    const double free_spin = w.spin_ + drive * dt / inertia;
    const double tread = free_spin * r;
    const double speed = std::max(std::abs(v_long), std::abs(tread));
    const double slip_long = speed > 1e-6 ? (tread - v_long) / speed : 0;
    const double grip_long = grip_of(fc, slip_long);
    const double k = dt * (r * r / inertia + 1 / m_long);
    double f_long = std::clamp((tread - v_long) / k, -grip_long, grip_long);
    new_spin = free_spin - f_long * r * dt / inertia;
    if (std::abs(new_spin) <= brake_dw) {
      // Locked: the tyre stops the ground sliding as far as its grip and the brake allow.
      const double grip = grip_of(fc, std::abs(v_long) > 1e-9 ? 1.0 : 0.0);
      const double stop = -v_long * m_long / dt;
      f_long = std::clamp(stop, -grip, grip);
      const double holding = inertia * free_spin / dt - f_long * r;
      if (std::abs(holding) > w.brake_torque_)
        f_long = (inertia * free_spin / dt - std::copysign(w.brake_torque_, holding)) / r;
      new_spin = 0;
    } else {
      new_spin = braked(new_spin);
    }

    impulses_.push_back({(up * load + fwd * f_long + side * f_lat) * dt, p, ground});

    w.grounded_ = true;
    w.hit_.point = p;
    w.hit_.normal = n;
    w.hit_.forwardDir = fwd;
    w.hit_.sidewaysDir = side;
    w.hit_.force = load;
    w.hit_.forwardSlip = -slip_long;
    w.hit_.sidewaysSlip = slip_lat;
    w.hit_.collider = ground_hit.collider;
  }

  w.spin_ = new_spin;
  w.rpm_ = new_spin * 60 / (2 * kPi);
  w.spin_angle_ = std::fmod(w.spin_angle_ + new_spin * dt * kRad2Deg, 360.0);
  c.wheel_drop = drop;
  w.pose_position_ = attach - up * drop;
  w.pose_rotation_ = (steered * Quat::AngleAxis(w.spin_angle_, Vec3::Right())).Normalized();
  w.posed_ = true;
}

}  // namespace ts::engine
