// SPDX-License-Identifier: MIT
// Placement maths of the drawing pass: world placements in doubles, and the float matrices the
// GPU gets once the camera position has been taken off.
#pragma once

#include <array>
#include <cmath>

#include "platform/math.h"

namespace ts::engine::gfx {

// world = linear * local + translation, in doubles.
struct Affine {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // m[row][column]
  Vec3 t;

  static Affine FromTRS(const Vec3& pos, const Quat& rot, const Vec3& scale) {
    Affine a;
    const Vec3 cols[3] = {rot * Vec3{scale.x, 0, 0}, rot * Vec3{0, scale.y, 0},
                          rot * Vec3{0, 0, scale.z}};
    for (int c = 0; c < 3; ++c) {
      a.m[0][c] = cols[c].x;
      a.m[1][c] = cols[c].y;
      a.m[2][c] = cols[c].z;
    }
    a.t = pos;
    return a;
  }
  Vec3 Linear(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vec3 Point(const Vec3& v) const { return Linear(v) + t; }
  Vec3 Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
  double MaxScale() const {
    return std::sqrt(
        std::max({Column(0).SqrLength(), Column(1).SqrLength(), Column(2).SqrLength()}));
  }
  Affine operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = Point(o.t);
    return r;
  }
};

// Column-major 4x4 floats, as GL takes them.
struct Mat4 {
  std::array<float, 16> v{};
  float& at(int row, int col) { return v[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return v[static_cast<std::size_t>(col * 4 + row)]; }
  static Mat4 Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.at(i, i) = 1;
    return r;
  }
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }
  // Left-handed view space (x right, y up, z forward) to GL clip space.
  static Mat4 Perspective(double fov_y_deg, double aspect, double near, double far) {
    const double f = 1.0 / std::tan(fov_y_deg * 0.5 * kDeg2Rad);
    Mat4 r;
    r.at(0, 0) = static_cast<float>(f / aspect);
    r.at(1, 1) = static_cast<float>(f);
    r.at(2, 2) = static_cast<float>((far + near) / (far - near));
    r.at(2, 3) = static_cast<float>(-2 * far * near / (far - near));
    r.at(3, 2) = 1;
    return r;
  }
};

// A camera's orientation: world to view rotation (rows are the camera's right, up, forward).
struct ViewBasis {
  Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};

  Vec3 ToView(const Vec3& world_rel) const {
    return {Dot(right, world_rel), Dot(up, world_rel), Dot(forward, world_rel)};
  }
  Mat4 ViewMatrix() const {
    Mat4 r = Mat4::Identity();
    const Vec3 rows[3] = {right, up, forward};
    for (int i = 0; i < 3; ++i) {
      r.at(i, 0) = static_cast<float>(rows[i].x);
      r.at(i, 1) = static_cast<float>(rows[i].y);
      r.at(i, 2) = static_cast<float>(rows[i].z);
    }
    return r;
  }
};

}  // namespace ts::engine::gfx
