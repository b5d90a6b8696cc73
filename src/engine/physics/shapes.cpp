// SPDX-License-Identifier: MIT
// Bullet shapes for colliders, and exact ray tests against them.
//
// Rays are tested against our own shape description rather than through Bullet's convex casts:
// the shapes are boxes, spheres and capsules, for which the exact answer is a few lines, and a
// ray that starts inside a shape must not hit it (a vehicle's probe starts inside its own body).
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_util.h"

namespace ts::engine {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderRec& c) {
  if (c.degenerate) return std::make_unique<btSphereShape>(kTinyLength);
  switch (c.kind) {
    case Collider::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(Bt(c.half));
      // Bullet keeps its margin inside the box; thin boxes need a thinner one.
      const double smallest = std::min({c.half.x, c.half.y, c.half.z});
      box->setMargin(std::min<btScalar>(box->getMargin(), smallest * 0.25));
      return box;
    }
    case Collider::Kind::Sphere:
    case Collider::Kind::Wheel:
      return std::make_unique<btSphereShape>(c.radius);
    case Collider::Kind::Capsule: {
      const double h = 2 * c.half_height;
      if (c.axis == 0) return std::make_unique<btCapsuleShapeX>(c.radius, h);
      if (c.axis == 2) return std::make_unique<btCapsuleShapeZ>(c.radius, h);
      return std::make_unique<btCapsuleShape>(c.radius, h);
    }
  }
  return std::make_unique<btSphereShape>(kTinyLength);
}

double ShapeVolume(const ColliderRec& c) {
  switch (c.kind) {
    case Collider::Kind::Box:
      return 8 * c.half.x * c.half.y * c.half.z;
    case Collider::Kind::Sphere:
    case Collider::Kind::Wheel:
      return 4.0 / 3.0 * kPi * c.radius * c.radius * c.radius;
    case Collider::Kind::Capsule:
      return kPi * c.radius * c.radius * (2 * c.half_height + 4.0 / 3.0 * c.radius);
  }
  return 0;
}

namespace {

// Entry distance of a ray into a sphere; false when it misses, the sphere is behind, or the ray
// starts inside.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& center, double r, double& t) {
  const Vec3 oc = o - center;
  const double c = oc.SqrLength() - r * r;
  if (c < 0) return false;  // starts inside
  const double b = Dot(oc, d);
  if (b > 0) return false;  // pointing away and outside
  const double disc = b * b - c;
  if (disc < 0) return false;
  t = std::max(0.0, -b - std::sqrt(disc));
  return true;
}

bool RayBox(const Vec3& o_world, const Vec3& d_world, const ColliderRec& c, double& t,
            Vec3& normal) {
  const Quat inv = c.world_rot.Inverse();
  const Vec3 o = inv * (o_world - c.world_pos);
  const Vec3 d = inv * d_world;
  const double oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z},
               ha[3] = {c.half.x, c.half.y, c.half.z};
  double tmin = -std::numeric_limits<double>::infinity();
  double tmax = std::numeric_limits<double>::infinity();
  int axis = -1;
  double sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(da[i]) < 1e-15) {
      if (oa[i] < -ha[i] || oa[i] > ha[i]) return false;
      continue;
    }
    double t1 = (-ha[i] - oa[i]) / da[i], t2 = (ha[i] - oa[i]) / da[i];
    double s = -1;  // entering through the -i face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0) return false;  // inside, or the box is behind
  t = tmin;
  Vec3 n;
  (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
  normal = c.world_rot * n;
  return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, const ColliderRec& c, double& t, Vec3& normal) {
  Vec3 local_axis;
  (c.axis == 0 ? local_axis.x : c.axis == 1 ? local_axis.y : local_axis.z) = 1;
  const Vec3 axis = c.world_rot * local_axis;
  const Vec3 a = c.world_pos - axis * c.half_height, b = c.world_pos + axis * c.half_height;
  const double r = c.radius;
  // Inside: closer to the segment than the radius.
  const Vec3 ab = b - a;
  const double len2 = ab.SqrLength();
  const double s0 = len2 > 0 ? std::clamp(Dot(o - a, ab) / len2, 0.0, 1.0) : 0.0;
  if ((o - (a + ab * s0)).SqrLength() < r * r) return false;
  // The capsule is the union of a cylinder and two spheres; from outside, its first surface is
  // the earliest entry into any of them.
  double best = std::numeric_limits<double>::infinity();
  Vec3 best_n;
  double ts;
  if (RaySphere(o, d, a, r, ts) && ts < best) {
    best = ts;
    best_n = (o + d * ts - a) / r;
  }
  if (RaySphere(o, d, b, r, ts) && ts < best) {
    best = ts;
    best_n = (o + d * ts - b) / r;
  }
  if (len2 > 0) {
    const double l = std::sqrt(len2);
    const Vec3 u = ab / l;
    const Vec3 oa = o - a;
    const Vec3 dp = d - u * Dot(d, u);
    const Vec3 op = oa - u * Dot(oa, u);
    const double qa = dp.SqrLength(), qb = 2 * Dot(dp, op), qc = op.SqrLength() - r * r;
    const double disc = qb * qb - 4 * qa * qc;
    if (qa > 1e-18 && disc >= 0) {
      const double tc = (-qb - std::sqrt(disc)) / (2 * qa);
      const double y = Dot(oa + d * tc, u);
      if (tc >= 0 && y > 0 && y < l && tc < best) {
        best = tc;
        const Vec3 p = o + d * tc;
        best_n = (p - (a + u * y)) / r;
      }
    }
  }
  if (!std::isfinite(best)) return false;
  t = best;
  normal = best_n.Normalized();
  return true;
}

}  // namespace

bool PhysicsSystem::RayCollider(const ColliderRec& c, const Ray& ray, double& t,
                                Vec3& normal) const {
  switch (c.kind) {
    case Collider::Kind::Box:
      return RayBox(ray.origin, ray.dir, c, t, normal);
    case Collider::Kind::Sphere:
    case Collider::Kind::Wheel:
      if (!RaySphere(ray.origin, ray.dir, c.world_pos, c.radius, t)) return false;
      normal = (ray.origin + ray.dir * t - c.world_pos).Normalized();
      return true;
    case Collider::Kind::Capsule:
      return RayCapsule(ray.origin, ray.dir, c, t, normal);
  }
  return false;
}

}  // namespace ts::engine
