// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "platform/math.h"

namespace ts {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Rotation, AxisConventions) {
  // A positive x rotation tips the forward axis down; a positive y rotation turns right.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), {0, -1, 0});
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), {0, 1, 0});
  Vec3 f = Quat::Euler(12, 0, 0) * Vec3::Forward();
  EXPECT_NEAR(std::asin(-f.y) * kRad2Deg, 12, 1e-9);
}

// Euler keeps its last answer; asked again, or asked for a turn that differs only in a zero's
// sign, it gives bit for bit what the product of its three turns gives.
TEST(Rotation, EulerAskedAgainGivesTheSameBits) {
  auto fresh = [](double x, double y, double z) {
    return Quat::AngleAxis(y, {0, 1, 0}) * Quat::AngleAxis(x, {1, 0, 0}) *
           Quat::AngleAxis(z, {0, 0, 1});
  };
  auto bits = [](const Quat& q) {
    return std::array<std::uint64_t, 4>{
        std::bit_cast<std::uint64_t>(q.x), std::bit_cast<std::uint64_t>(q.y),
        std::bit_cast<std::uint64_t>(q.z), std::bit_cast<std::uint64_t>(q.w)};
  };
  const std::array<std::array<double, 3>, 6> asks{
      {{0, 7.5, 0}, {0, 7.5, 0}, {0, -0.0, 0}, {0, 0.0, 0}, {-0.0, 0.0, -0.0}, {12, 7.5, -3}}};
  for (const auto& a : asks) {
    EXPECT_EQ(bits(Quat::Euler(a[0], a[1], a[2])), bits(fresh(a[0], a[1], a[2])))
        << a[0] << " " << a[1] << " " << a[2];
  }
}

TEST(Rotation, EulerOrderIsZThenXThenY) {
  Quat q = Quat::Euler(30, 40, 50);
  Quat manual = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                Quat::AngleAxis(50, Vec3::Forward());
  ExpectNear(q * Vec3{1, 2, 3}, manual * Vec3{1, 2, 3});
}

TEST(Rotation, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0},      {12, 0, 0},  {350, 10, 5},  {30, 40, 50},
                        {80, 200, 300}, {0, 180, 0}, {275, 91, 359}};
  for (const Vec3& e : cases) {
    Vec3 back = Quat::Euler(e).EulerAngles();
    Quat a = Quat::Euler(e), b = Quat::Euler(back);
    EXPECT_LT(Angle(a, b), 1e-6) << e.x << "," << e.y << "," << e.z;
    for (double v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 360);
    }
  }
}

TEST(Rotation, LookRotationFacesTarget) {
  Vec3 dir = Vec3{3, -2, 5}.Normalized();
  ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir);
  // Up stays on the up side.
  EXPECT_GT((Quat::LookRotation(dir) * Vec3::Up()).y, 0);
}

TEST(Rotation, LinearInterpolationIsNormalisedAndClamped) {
  Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  Quat mid = Lerp(a, b, 0.5);
  EXPECT_NEAR(std::sqrt(Dot(mid, mid)), 1.0, 1e-12);
  EXPECT_NEAR(Angle(a, mid), 45, 1e-9);
  EXPECT_EQ(Lerp(a, b, 2.0), Lerp(a, b, 1.0));
  EXPECT_EQ(Lerp(a, b, -1.0), Lerp(a, b, 0.0));
}

}  // namespace
}  // namespace ts
