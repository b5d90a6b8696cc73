// SPDX-License-Identifier: MIT
// Triangle meshes built by code: boxes, cylinders, spheres, capsules, planes, wedges and
// combinations of them. Front faces wind clockwise seen from outside (left-handed world);
// the face normal is Cross(b - a, c - a).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace ts {

struct MeshVertex {
  float position[3] = {0, 0, 0};
  float normal[3] = {0, 1, 0};
  float uv[2] = {0, 0};
  std::uint8_t color[4] = {255, 255, 255, 255};  // multiplies the material colour
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// A coarser stand-in drawn while the object looks small: when its height on screen is below
// `screenHeight` (a fraction of the picture's height).
struct MeshLod {
  std::shared_ptr<const Mesh> mesh;
  double screenHeight = 0;
};

// One piece of a combined mesh: the piece placed by position, rotation and scale, tinted.
struct MeshPart {
  std::shared_ptr<const Mesh> mesh;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  Color tint = Color::White();
};

// A run of a mesh's triangles with its own bounds (in the mesh's own space): the renderer
// culls, lights and fogs each section of a big mesh on its own, so a lamp shades only the
// sections of the ground it reaches.
struct MeshSection {
  std::uint32_t first = 0, count = 0;  // indices
  Vec3 center;
  double radius = 0;
  double longestEdge = 0;  // of its triangles
};

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  Mesh();
  Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

  // Centred on the origin; sizes in world units. Curved shapes take a segment count
  // (at least 3) around their y axis, and come with coarser stand-ins for small sizes on screen.
  static MeshPtr Box(const Vec3& size = Vec3::One());
  static MeshPtr Cylinder(double radius = 0.5, double height = 2, int segments = 20);
  static MeshPtr Sphere(double radius = 0.5, int segments = 20, int rings = 12);
  // `height` is the whole length, caps included (at least 2 x radius).
  static MeshPtr Capsule(double radius = 0.5, double height = 2, int segments = 20);
  // Flat on y = 0 facing up: `width` across x, `length` along z, uv 0..1 over the whole plane.
  static MeshPtr Plane(double width = 10, double length = 10, int subdivisions = 1);
  // The same in `across` by `along` faces, each face's two triangles one after the other, row by
  // row along z.
  static MeshPtr Plane(double width, double length, int across, int along);
  // A ramp: full height at the back (-z), falling to nothing at the front (+z).
  static MeshPtr Wedge(const Vec3& size = Vec3::One());
  // One mesh from pieces, so a vehicle of many parts costs a single draw.
  static MeshPtr Combine(const std::vector<MeshPart>& parts);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangleCount() const { return index_count_ / 3; }
  // The number of indices; kept when the data itself is let go (ReleaseAfterUpload).
  std::size_t indexCount() const { return index_count_; }
  // For a mesh nothing reads back and one window draws (the road's merged scenery): once the
  // renderer holds its copy, the vertices and indices here are let go (bounds, sections and the
  // index count stay), so the geometry is not held twice.
  void ReleaseAfterUpload() { release_after_upload_ = true; }
  bool releasesAfterUpload() const { return release_after_upload_; }
  // Lets go of the vertices and indices: the renderer calls it once it holds the copy.
  void ReleaseData();
  // Replaces the geometry (indices out of range are dropped with an error line).
  void SetData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
  // Sets every vertex colour.
  void SetColor(Color c);
  // Coarser stand-ins, any order; the renderer takes the coarsest whose threshold the
  // object's screen height is under.
  const std::vector<MeshLod>& lods() const { return lods_; }
  void SetLods(std::vector<MeshLod> lods) { lods_ = std::move(lods); }

  // Axis-aligned bounds in the mesh's own space.
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }
  Vec3 boundsCenter() const { return (min_ + max_) * 0.5; }
  // Radius of a sphere around boundsCenter() holding every vertex.
  double boundsRadius() const { return radius_; }
  // The longest edge of its triangles.
  double longestEdge() const { return longest_edge_; }

  // Splits the triangles, in order, into sections of `triangles` each (the last may hold
  // fewer); 0 takes the sections away. Kept when the geometry is replaced.
  void SetSections(std::size_t triangles);
  const std::vector<MeshSection>& sections() const { return sections_; }

  std::uint64_t version() const { return version_; }
  std::uint64_t id() const { return id_; }

 private:
  void Recompute();
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<MeshLod> lods_;
  Vec3 min_, max_;
  double radius_ = 0;
  double longest_edge_ = 0;
  std::size_t index_count_ = 0;
  bool release_after_upload_ = false;
  std::size_t section_triangles_ = 0;
  std::vector<MeshSection> sections_;
  std::uint64_t version_ = 1;
  std::uint64_t id_;
};

}  // namespace ts
