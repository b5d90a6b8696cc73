// SPDX-License-Identifier: MIT
// Vectors and rotations in world units and degrees.
// Axes are left-handed: y up, +z forward along the road, +x to the right.
// Euler angles are degrees applied z first, then x, then y.
#pragma once

#include <algorithm>
#include <cmath>

namespace ts {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDeg2Rad = kPi / 180.0;
inline constexpr double kRad2Deg = 180.0 / kPi;

struct Vec3 {
  double x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3& o) const = default;

  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr double SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    double l = Length();
    return l > 1e-12 ? *this / l : Vec3{};
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

inline constexpr Vec3 operator*(double s, const Vec3& v) {
  return v * s;
}
inline constexpr double Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Distance(const Vec3& a, const Vec3& b) {
  return (a - b).Length();
}
inline constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return a + (b - a) * t;
}
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, double t) {
  return a + (b - a) * t;
}
// Unsigned angle between two directions, in degrees (0 when either is zero).
double Angle(const Vec3& a, const Vec3& b);

struct Vec2 {
  double x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2& o) const = default;
};

// Unit quaternion (x, y, z, w).
struct Quat {
  double x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(double degrees, const Vec3& axis);
  // Rotation from Euler degrees: z first, then x, then y.
  static Quat Euler(double x_deg, double y_deg, double z_deg);
  static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());

  // Euler degrees in [0, 360) that Euler() turns back into this rotation.
  Vec3 EulerAngles() const;

  // Inline: the physics and traffic code turn millions of points a minute of play.
  constexpr Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vec3 operator*(const Vec3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const Vec3 qv{x, y, z};
    const Vec3 t = Cross(qv, v) * 2.0;
    return v + t * w + Cross(qv, t);
  }
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  constexpr bool operator==(const Quat& o) const = default;
};

double Dot(const Quat& a, const Quat& b);
// Unsigned angle between two rotations, in degrees.
double Angle(const Quat& a, const Quat& b);
// The game's "linear quaternion interpolation": normalised component-wise lerp, t clamped to [0,
// 1].
Quat Lerp(const Quat& a, const Quat& b, double t);
Quat Slerp(const Quat& a, const Quat& b, double t);

inline double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
inline double LerpScalar(double a, double b, double t) {
  return a + (b - a) * Clamp01(t);
}
inline double MoveTowards(double current, double target, double max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}
// Wraps an angle in degrees into (-180, 180].
double WrapAngle(double degrees);

}  // namespace ts
