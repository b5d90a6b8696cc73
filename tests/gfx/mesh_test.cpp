// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/log_capture.h"
#include "platform/mesh.h"

namespace ts {
namespace {

Vec3 P(const MeshVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}
Vec3 N(const MeshVertex& v) {
  return {v.normal[0], v.normal[1], v.normal[2]};
}

// Every triangle must face the way its vertex normals say (or the renderer culls it as a back
// face), and on a convex shape away from the middle.
void ExpectOutward(const Mesh& m, bool convex, const std::string& what) {
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  ASSERT_FALSE(idx.empty()) << what;
  // The loop below reads three indices at a time, so a partial triangle would make it run past the
  // end.
  ASSERT_EQ(idx.size() % 3, 0u) << what;
  Vec3 centre;  // the mean of the vertices lies inside a convex shape
  for (const auto& vert : v) centre += P(vert) / static_cast<double>(v.size());
  int wrong = 0, inward = 0;
  for (std::size_t i = 0; i < idx.size(); i += 3) {
    const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    // The order of the corners decides the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
    // swapping the last two gives (0,0,-1).
    const Vec3 face = Cross(P(b) - P(a), P(c) - P(a));
    // The cross product is twice the triangle's area long, so zero means its corners coincide or
    // lie on one line.
    ASSERT_GT(face.Length(), 0) << what << ": collapsed triangle " << i / 3;
    // The sum of the three normals is enough, since the sign of the dot product is what counts and
    // not its size.
    if (Dot(face, N(a) + N(b) + N(c)) <= 0) ++wrong;
    const Vec3 mid = (P(a) + P(b) + P(c)) / 3.0;
    if (convex && Dot(face, mid - centre) <= 0) ++inward;
  }
  EXPECT_EQ(wrong, 0) << what << ": triangles wound against their normals";
  EXPECT_EQ(inward, 0) << what << ": triangles facing into the shape";
  for (const auto& vert : v) EXPECT_NEAR(N(vert).Length(), 1.0, 1e-5) << what;
}

void ExpectBounds(const Mesh& m, const Vec3& lo, const Vec3& hi, const std::string& what) {
  EXPECT_NEAR(m.boundsMin().x, lo.x, 1e-5) << what;
  EXPECT_NEAR(m.boundsMin().y, lo.y, 1e-5) << what;
  EXPECT_NEAR(m.boundsMin().z, lo.z, 1e-5) << what;
  EXPECT_NEAR(m.boundsMax().x, hi.x, 1e-5) << what;
  EXPECT_NEAR(m.boundsMax().y, hi.y, 1e-5) << what;
  EXPECT_NEAR(m.boundsMax().z, hi.z, 1e-5) << what;
}

TEST(Mesh, PrimitivesFaceOutwardWithTheirSizes) {
  struct Case {
    const char* name;
    MeshPtr mesh;
    bool convex;
    Vec3 lo, hi;
  };
  // Heights are full heights: the cylinder of 2 spans -1 to 1, and the capsule of 3 includes its
  // caps. The plane is not marked convex because its centre lies in the same flat surface as its
  // triangles, so the outward test would give 0 and count them as inward.
  const Case cases[] = {
      {"box", Mesh::Box({2, 4, 6}), true, {-1, -2, -3}, {1, 2, 3}},
      {"cylinder", Mesh::Cylinder(0.5, 2, 16), true, {-0.5, -1, -0.5}, {0.5, 1, 0.5}},
      {"sphere", Mesh::Sphere(1.5, 20, 12), true, {-1.5, -1.5, -1.5}, {1.5, 1.5, 1.5}},
      {"capsule", Mesh::Capsule(0.5, 3, 16), true, {-0.5, -1.5, -0.5}, {0.5, 1.5, 0.5}},
      {"plane", Mesh::Plane(10, 20, 4), false, {-5, 0, -10}, {5, 0, 10}},
      {"wedge", Mesh::Wedge({2, 1, 4}), true, {-1, -0.5, -2}, {1, 0.5, 2}},
  };
  for (const Case& c : cases) {
    ExpectOutward(*c.mesh, c.convex, c.name);
    ExpectBounds(*c.mesh, c.lo, c.hi, c.name);
    for (const MeshLod& lod : c.mesh->lods()) {
      ExpectOutward(*lod.mesh, c.convex, std::string(c.name) + " stand-in");
      EXPECT_LT(lod.mesh->triangleCount(), c.mesh->triangleCount()) << c.name;
    }
  }
}

TEST(Mesh, PlaneFacesUpAndBoxHasSixFlatFaces) {
  auto plane = Mesh::Plane(4, 4, 3);
  // 3 by 3 cells of two triangles make 18.
  EXPECT_EQ(plane->triangleCount(), 18u);
  for (const auto& v : plane->vertices()) EXPECT_FLOAT_EQ(v.normal[1], 1.0f);
  auto box = Mesh::Box({2, 4, 6});
  // Six faces with four corners of their own: a corner cannot be shared between faces, because its
  // normal differs on each.
  EXPECT_EQ(box->vertices().size(), 24u);
  EXPECT_EQ(box->triangleCount(), 12u);
  // The half sizes are 1, 2 and 3, and 1 + 4 + 9 = 14.
  EXPECT_NEAR(box->boundsRadius(), std::sqrt(14.0), 1e-6);
}

TEST(Mesh, RoundShapesHaveCoarserStandIns) {
  auto sphere = Mesh::Sphere(1, 24, 12);
  ASSERT_EQ(sphere->lods().size(), 2u);
  double last = 1;
  for (const auto& lod : sphere->lods()) {
    EXPECT_GT(lod.screenHeight, 0);
    EXPECT_LT(lod.screenHeight, last);  // coarser ones for smaller sizes
    last = lod.screenHeight;
  }
  EXPECT_TRUE(Mesh::Box()->lods().empty());
  EXPECT_TRUE(Mesh::Cylinder(0.5, 1, 6)->lods().empty());  // already coarse
}

// A negative scale on one axis reverses the winding of a triangle, so Combine has to turn those
// triangles round again or the mirrored box would face inward.
TEST(Mesh, CombinePlacesTintsAndKeepsMirroredPartsOutward) {
  auto box = Mesh::Box();
  auto combined = Mesh::Combine({
      {box, {10, 0, 0}, Quat::Identity(), {2, 1, 1}, Color(1, 0, 0)},
      {box, {-10, 0, 0}, Quat::Euler(0, 90, 0), {-1, 1, 1}},  // mirrored
      {nullptr, {}, {}, {1, 1, 1}},                           // skipped
  });
  ASSERT_EQ(combined->triangleCount(), 24u);
  // The stretched box spans 10 plus or minus 1 in x, and the other -10 plus or minus 0.5, which
  // gives -10.5 to 11.
  ExpectBounds(*combined, {-10.5, -0.5, -0.5}, {11, 0.5, 0.5}, "combined");
  // Each half on its own must still face outward from its own centre.
  for (int half = 0; half < 2; ++half) {
    // A box has 24 vertices and 36 indices, and the parts are expected in the order they were
    // passed in.
    std::vector<MeshVertex> v(combined->vertices().begin() + half * 24,
                              combined->vertices().begin() + half * 24 + 24);
    std::vector<std::uint32_t> idx(combined->indices().begin() + half * 36,
                                   combined->indices().begin() + half * 36 + 36);
    // Indices of the second half run from 24 to 47 in the combined mesh and must start at 0 for a
    // mesh of its own.
    for (auto& i : idx) i -= static_cast<std::uint32_t>(half * 24);
    ExpectOutward(Mesh(v, idx), true, half == 0 ? "stretched part" : "mirrored part");
  }
  const auto& first = combined->vertices().front();
  EXPECT_EQ(first.color[0], 255);
  EXPECT_EQ(first.color[1], 0);
  // The second part was given no colour, so its green stays at 255 and the first part's red has
  // not spread to it.
  EXPECT_EQ(combined->vertices().back().color[1], 255);
}

TEST(Mesh, PlaneInRowsAndSectionsWithTheirOwnBounds) {
  auto plane = Mesh::Plane(6, 40, 1, 4);  // four faces of 6 by 10 along z
  ASSERT_EQ(plane->triangleCount(), 8u);
  EXPECT_NEAR(plane->longestEdge(), std::hypot(6.0, 10.0), 1e-6);
  plane->SetSections(2);
  ASSERT_EQ(plane->sections().size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    const MeshSection& s = plane->sections()[k];
    // first and count are in indices, not triangles: two triangles a section make 6.
    EXPECT_EQ(s.first, k * 6) << k;
    EXPECT_EQ(s.count, 6u) << k;
    // The plane runs from -20 to 20 in z, so the four centres are -15, -5, 5 and 15.
    EXPECT_NEAR(s.center.z, -15 + 10.0 * static_cast<double>(k), 1e-6) << k;
    EXPECT_NEAR(s.center.x, 0, 1e-6) << k;
    EXPECT_NEAR(s.radius, std::hypot(3.0, 5.0), 1e-6) << k;
    EXPECT_NEAR(s.longestEdge, std::hypot(6.0, 10.0), 1e-6) << k;
  }
  // uv runs 0..1 over the whole plane, not per face.
  float max_v = 0;
  for (const MeshVertex& v : plane->vertices()) max_v = std::max(max_v, v.uv[1]);
  EXPECT_FLOAT_EQ(max_v, 1.0f);
  // Three triangles a section: the last holds what is left.
  plane->SetSections(3);
  // Eight triangles split as 3, 3 and 2, so the last section has 6 indices.
  ASSERT_EQ(plane->sections().size(), 3u);
  EXPECT_EQ(plane->sections().back().count, 6u);
  // New geometry keeps the split, with bounds of its own.
  plane->SetSections(2);
  // Two faces, each 1 long in z, make four triangles and so two sections, the first centred at
  // -0.5.
  plane->SetData(Mesh::Plane(2, 2, 1, 2)->vertices(), Mesh::Plane(2, 2, 1, 2)->indices());
  ASSERT_EQ(plane->sections().size(), 2u);
  EXPECT_NEAR(plane->sections()[0].center.z, -0.5, 1e-6);
  plane->SetSections(0);
  EXPECT_TRUE(plane->sections().empty());
}

TEST(Mesh, BadIndicesAreDroppedWithAnError) {
  engine::LogCapture log;
  std::vector<MeshVertex> v(3);
  v[1].position[0] = 1;
  v[2].position[1] = 1;
  // With three vertices, the first triangle is good, the second points at vertex 7 and the final 2
  // is left without partners, so one triangle remains.
  Mesh m(v, {0, 1, 2, 0, 1, 7, 2});
  EXPECT_EQ(m.triangleCount(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
  const auto before = m.version();
  m.SetColor(Color::Red());
  // A colour change alone must raise the version, even though the triangles stay the same.
  EXPECT_GT(m.version(), before);
}

}  // namespace
}  // namespace ts
