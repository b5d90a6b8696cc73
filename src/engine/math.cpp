// SPDX-License-Identifier: MIT
#include <array>
#include <bit>
#include <cstdint>

#include "platform/math.h"

namespace ts {

double Angle(const Vec3& a, const Vec3& b) {
  double la = a.Length(), lb = b.Length();
  if (la < 1e-15 || lb < 1e-15) return 0;
  double c = std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0);
  return std::acos(c) * kRad2Deg;
}

Quat Quat::AngleAxis(double degrees, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  double h = degrees * kDeg2Rad * 0.5;
  double s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(double x_deg, double y_deg, double z_deg) {
  // Spinning things ask for the same turn every frame; the last answer is kept, matched bit
  // for bit (so -0 and 0 stay apart), which gives exactly what working it out again would.
  struct Last {
    std::array<std::uint64_t, 3> key{};
    Quat q;
    bool set = false;
  };
  thread_local Last last;
  const std::array<std::uint64_t, 3> key{std::bit_cast<std::uint64_t>(x_deg),
                                         std::bit_cast<std::uint64_t>(y_deg),
                                         std::bit_cast<std::uint64_t>(z_deg)};
  if (last.set && last.key == key) return last.q;
  // z is applied first, then x, then y: q = qy * qx * qz.
  Quat qx = AngleAxis(x_deg, {1, 0, 0});
  Quat qy = AngleAxis(y_deg, {0, 1, 0});
  Quat qz = AngleAxis(z_deg, {0, 0, 1});
  last = {key, qy * qx * qz, true};
  return last.q;
}

namespace {

double Wrap360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  // fmod can return 360 - tiny for tiny negatives; keep the range half-open.
  if (r >= 360.0) r = 0;
  return r;
}

Quat FromBasis(const Vec3& right, const Vec3& up, const Vec3& fwd) {
  // Columns of the rotation matrix are the rotated x, y and z axes.
  double m00 = right.x, m01 = up.x, m02 = fwd.x;
  double m10 = right.y, m11 = up.y, m12 = fwd.y;
  double m20 = right.z, m21 = up.z, m22 = fwd.z;
  double trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-24) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-18) {
    // Looking straight along `up`: any right axis will do, pick one deterministically.
    r = Cross(Vec3{0, 0, 1}, f);
    if (r.SqrLength() < 1e-18) r = Cross(Vec3{1, 0, 0}, f);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  return FromBasis(r, u, f);
}

Vec3 Quat::EulerAngles() const {
  Quat q = Normalized();
  double m12 = 2 * (q.y * q.z - q.w * q.x);
  double sx = std::clamp(-m12, -1.0, 1.0);
  double ex = std::asin(sx);
  double ey, ez;
  if (std::abs(sx) < 0.9999999) {
    double m02 = 2 * (q.x * q.z + q.w * q.y);
    double m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    double m10 = 2 * (q.x * q.y + q.w * q.z);
    double m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the whole yaw into y.
    double m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    double m20 = 2 * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::Normalized() const {
  double l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-15) return Identity();
  return {x / l, y / l, z / l, w / l};
}

double Dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

double Angle(const Quat& a, const Quat& b) {
  double d = std::min(std::abs(Dot(a.Normalized(), b.Normalized())), 1.0);
  return 2.0 * std::acos(d) * kRad2Deg;
}

Quat Lerp(const Quat& a, const Quat& b, double t) {
  t = Clamp01(t);
  // Take the short way round, as a rotation blend should.
  double sign = Dot(a, b) < 0 ? -1.0 : 1.0;
  Quat r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
         a.w + (b.w * sign - a.w) * t};
  return r.Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, double t) {
  t = Clamp01(t);
  double d = Dot(a, b);
  Quat bb = b;
  if (d < 0) {
    d = -d;
    bb = {-b.x, -b.y, -b.z, -b.w};
  }
  if (d > 0.9995) return Lerp(a, bb, t);
  double th = std::acos(d);
  double s = std::sin(th);
  double wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb,
              a.w * wa + bb.w * wb}
      .Normalized();
}

double WrapAngle(double degrees) {
  double r = std::fmod(degrees + 180.0, 360.0);
  if (r <= 0) r += 360.0;
  return r - 180.0;
}

}  // namespace ts
