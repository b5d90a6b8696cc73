// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "platform/log.h"
#include "platform/mesh.h"

namespace ts {

namespace {

// Builds triangle meshes from simple shapes or from other meshes, and keeps the data derived from
// them in step. The shape functions fill a Builder, whose lists go through the Mesh constructor
// into SetData; that filters the indices, recomputes bounds, edge lengths and sections, and raises
// the version that tells the GPU cache to upload again. Round shapes also get coarser copies
// through RoundLods. Ids come from this shared atomic counter, so meshes made on different threads
// still get different ones.
std::atomic<std::uint64_t> g_next_mesh_id{1};

// Collects vertices and triangles; every triangle is wound so its face normal agrees with its
// vertex normals, which keeps the whole file to one convention without hand-ordering corners.
class Builder {
 public:
  // Appends without looking for duplicates and returns the new vertex's number. Faces that meet at
  // a hard edge therefore hold separate vertices, each with its own normal.
  std::uint32_t Vertex(const Vec3& p, const Vec3& n, double u, double v) {
    MeshVertex mv;
    mv.position[0] = static_cast<float>(p.x);
    mv.position[1] = static_cast<float>(p.y);
    mv.position[2] = static_cast<float>(p.z);
    Vec3 nn = n.Normalized();
    mv.normal[0] = static_cast<float>(nn.x);
    mv.normal[1] = static_cast<float>(nn.y);
    mv.normal[2] = static_cast<float>(nn.z);
    mv.uv[0] = static_cast<float>(u);
    mv.uv[1] = static_cast<float>(v);
    verts.push_back(mv);
    return static_cast<std::uint32_t>(verts.size() - 1);
  }

  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (a == b || b == c || a == c) return;
    const Vec3 pa = Pos(a), pb = Pos(b), pc = Pos(c);
    const Vec3 face = Cross(pb - pa, pc - pa);
    // The cross product is twice the triangle's area, so the limit of 1e-20 on its square drops
    // areas below 5e-11.
    if (face.SqrLength() < 1e-20) return;  // collapsed (a pole): draws nothing
    // Swapping two corners reverses the face normal. In a Plane cell the corners run along +x and
    // then +z, whose cross product points to -y; the vertex normals point to +y, the dot product
    // is negative and b and c change places.
    if (Dot(face, Nrm(a) + Nrm(b) + Nrm(c)) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  // Corners must follow the outline, in either direction: the split runs along a-c, and Tri
  // settles the winding of each half.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A flat four-cornered face with uv corners (0,0) (1,0) (1,1) (0,1).
  void Face(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& n) {
    // C++ leaves the order of these four Vertex calls open, so the corners may be stored in any
    // order; each returned number still reaches its own parameter.
    Quad(Vertex(p0, n, 0, 0), Vertex(p1, n, 1, 0), Vertex(p2, n, 1, 1), Vertex(p3, n, 0, 1));
  }

  // Moves both lists out, so the Builder is spent after this call.
  MeshPtr Done() { return std::make_shared<Mesh>(std::move(verts), std::move(idx)); }

  Vec3 Pos(std::uint32_t i) const {
    const auto& v = verts[i];
    return {v.position[0], v.position[1], v.position[2]};
  }
  Vec3 Nrm(std::uint32_t i) const {
    const auto& v = verts[i];
    return {v.normal[0], v.normal[1], v.normal[2]};
  }

  std::vector<MeshVertex> verts;
  std::vector<std::uint32_t> idx;
};

// Rows of a body of revolution around y: radius and height of each ring with its normal.
struct Ring {
  double radius, y, v;
  Vec3 normal_dir;  // normal at angle 0 (pointing along +x), rotated with the ring
};

// Adds one row of segments + 1 vertices per ring and joins neighbouring rows with quads. The last
// column repeats the position of the first but has u = 1 instead of 0, so the texture closes at
// the seam instead of running backwards across the last strip.
void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  const std::uint32_t base = static_cast<std::uint32_t>(b.verts.size());
  const int cols = segments + 1;
  for (const Ring& r : rings) {
    for (int s = 0; s <= segments; ++s) {
      const double a = 2 * kPi * s / segments;
      const double ca = std::cos(a), sa = std::sin(a);
      const Vec3 p{r.radius * ca, r.y, r.radius * sa};
      // Only x (outward) and y of normal_dir are used; x is turned around the axis with the
      // vertex.
      const Vec3 n{r.normal_dir.x * ca, r.normal_dir.y, r.normal_dir.x * sa};
      b.Vertex(p, n, static_cast<double>(s) / segments, r.v);
    }
  }
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      // With 8 segments a row holds 9 vertices, so for base 0 and i = 1 the rows start at 9 and
      // 18, and the first quad is 9, 10, 19, 18.
      const auto row0 = base + static_cast<std::uint32_t>(i * cols);
      const auto row1 = row0 + static_cast<std::uint32_t>(cols);
      // Where a ring has shrunk to a pole, one half of the quad has no area and Tri leaves it out.
      b.Quad(row0 + s, row0 + s + 1, row1 + s + 1, row1 + s);
    }
}

// A flat disc with its own rim vertices: sharing those of the side wall would blend the normals
// and round off the edge. The uv circle is centred on (0.5, 0.5) and touches the texture's
// borders.
void Cap(Builder& b, double radius, double y, double ny, int segments) {
  const Vec3 n{0, ny, 0};
  const std::uint32_t centre = b.Vertex({0, y, 0}, n, 0.5, 0.5);
  const std::uint32_t first = static_cast<std::uint32_t>(b.verts.size());
  for (int s = 0; s <= segments; ++s) {
    const double a = 2 * kPi * s / segments;
    b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n, 0.5 + 0.5 * std::cos(a),
             0.5 + 0.5 * std::sin(a));
  }
  for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
}

MeshPtr CylinderMesh(double radius, double height, int segments) {
  Builder b;
  const double hy = height * 0.5;
  Revolve(b, {{radius, -hy, 0, {1, 0, 0}}, {radius, hy, 1, {1, 0, 0}}}, segments);
  Cap(b, radius, hy, 1, segments);
  Cap(b, radius, -hy, -1, segments);
  return b.Done();
}

MeshPtr SphereMesh(double radius, int segments, int rings) {
  std::vector<Ring> rows;
  for (int i = 0; i <= rings; ++i) {
    // Latitude runs from the south pole to the north pole: 4 rings give -90, -45, 0, 45 and 90
    // degrees. Its cosine and sine serve as both the scaled position and the unit normal.
    const double lat = -kPi / 2 + kPi * i / rings;
    rows.push_back({radius * std::cos(lat),
                    radius * std::sin(lat),
                    static_cast<double>(i) / rings,
                    {std::cos(lat), std::sin(lat), 0}});
  }
  Builder b;
  Revolve(b, rows, segments);
  return b.Done();
}

MeshPtr CapsuleMesh(double radius, double height, int segments) {
  // Negative if height is below twice the radius, which would make the hemispheres overlap;
  // Mesh::Capsule raises the height first. Height 2 and radius 0.5 give 0.5.
  const double c = height * 0.5 - radius;  // centre height of each hemisphere
  const int half = std::max(2, segments / 4);
  std::vector<Ring> rows;
  for (int i = 0; i <= half; ++i) {  // bottom hemisphere, pole to equator
    const double lat = -kPi / 2 + (kPi / 2) * i / half;
    const double y = -c + radius * std::sin(lat);
    rows.push_back({radius * std::cos(lat), y, 0, {std::cos(lat), std::sin(lat), 0}});
  }
  // The equator is added a second time, now at +c. Revolve joins the two equator rings into the
  // straight side; when c is 0 that strip has no area and is dropped.
  for (int i = 0; i <= half; ++i) {  // top hemisphere, equator to pole
    const double lat = (kPi / 2) * i / half;
    const double y = c + radius * std::sin(lat);
    rows.push_back({radius * std::cos(lat), y, 0, {std::cos(lat), std::sin(lat), 0}});
  }
  // v can be filled in only now, from each ring's height, so that the texture runs evenly over
  // caps and side. For height 2, a ring at y = 0.5 gets (0.5 + 1) / 2 = 0.75.
  for (Ring& r : rows) r.v = height > 0 ? (r.y + height * 0.5) / height : 0;
  Builder b;
  Revolve(b, rows, segments);
  return b.Done();
}

// Coarser copies for objects far away: half and a quarter of the segments around.
std::vector<MeshLod> RoundLods(int segments, const std::function<MeshPtr(int)>& make) {
  std::vector<MeshLod> lods;
  // 24 segments give copies with 12 and 6; 10 segments give 6 and 5 through the lower limits.
  // Shapes with fewer than 10 get no copies.
  if (segments >= 10) {
    lods.push_back({make(std::max(6, segments / 2)), 0.05});
    lods.push_back({make(std::max(5, segments / 4)), 0.015});
  }
  return lods;
}

}  // namespace

Mesh::Mesh() : id_(g_next_mesh_id++) {}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : id_(g_next_mesh_id++) {
  SetData(std::move(vertices), std::move(indices));
}

void Mesh::SetData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
  // Rounds down to whole triangles: 8 indices keep 6, and the other 2 are reported as stray.
  const std::size_t whole = indices.size() / 3 * 3;
  std::vector<std::uint32_t> kept;
  kept.reserve(whole);
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < whole; i += 3) {
    // LongestEdge and SetSections index the vertices without checks, so a triangle with even one
    // bad number must go here.
    if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() &&
        indices[i + 2] < vertices.size())
      kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    else
      ++dropped;
  }
  if (dropped > 0 || whole != indices.size())
    Log::Error("Mesh: dropped {} triangles with vertex numbers out of range and {} stray indices",
               dropped, indices.size() - whole);
  vertices_ = std::move(vertices);
  indices_ = std::move(kept);
  // Kept apart from the list, so the count is still known after ReleaseData has emptied it.
  index_count_ = indices_.size();
  Recompute();
  // Raised last, once data and bounds agree; GpuCache compares it to decide on an upload.
  ++version_;
}

// Swapping with an empty temporary gives the memory back, which clear() would not do. Bounds,
// sections and the index count stay, and the version is left alone so that the cache does not
// replace its full copy with an empty one.
void Mesh::ReleaseData() {
  std::vector<MeshVertex>().swap(vertices_);
  std::vector<std::uint32_t>().swap(indices_);
}

void Mesh::SetColor(Color c) {
  auto byte = [](float f) {
    // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255));
  };
  for (auto& v : vertices_) {
    v.color[0] = byte(c.r);
    v.color[1] = byte(c.g);
    v.color[2] = byte(c.b);
    v.color[3] = byte(c.a);
  }
  // Colour affects no bounds, so a new version is enough and Recompute is not needed.
  ++version_;
}

namespace {

Vec3 PositionOf(const MeshVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}

// first and count are positions in the index list, not triangle numbers. Squared lengths are
// compared, which leaves a single square root for the end.
double LongestEdge(const std::vector<MeshVertex>& v, const std::vector<std::uint32_t>& idx,
                   std::size_t first, std::size_t count) {
  double longest = 0;
  for (std::size_t t = first; t + 2 < first + count; t += 3)
    for (int k = 0; k < 3; ++k)
      longest = std::max(longest, (PositionOf(v[idx[t + k]]) - PositionOf(v[idx[t + (k + 1) % 3]]))
                                      .SqrLength());
  return std::sqrt(longest);
}

}  // namespace

// Cuts the index list into runs of this many triangles, each with its own bounds. With 100 per
// section, 250 triangles (750 indices) give runs starting at 0, 300 and 600, the last with 150
// indices. Zero removes the sections. The number is remembered so that Recompute can cut new data
// the same way.
void Mesh::SetSections(std::size_t triangles) {
  section_triangles_ = triangles;
  sections_.clear();
  if (triangles == 0) return;
  for (std::size_t first = 0; first < indices_.size(); first += triangles * 3) {
    MeshSection s;
    s.first = static_cast<std::uint32_t>(first);
    s.count = static_cast<std::uint32_t>(std::min(triangles * 3, indices_.size() - first));
    // Starting from a real vertex spares the box an artificial starting value that could leak into
    // the result.
    Vec3 lo = PositionOf(vertices_[indices_[first]]), hi = lo;
    for (std::size_t i = first; i < first + s.count; ++i) {
      const Vec3 p = PositionOf(vertices_[indices_[i]]);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    s.center = (lo + hi) * 0.5;
    // A second pass, because the centre is known only once the box is complete.
    for (std::size_t i = first; i < first + s.count; ++i)
      s.radius = std::max(s.radius, Distance(PositionOf(vertices_[indices_[i]]), s.center));
    s.longestEdge = LongestEdge(vertices_, indices_, first, s.count);
    sections_.push_back(s);
  }
}

void Mesh::Recompute() {
  longest_edge_ = LongestEdge(vertices_, indices_, 0, indices_.size());
  // Done before the early return below, so a mesh set to no data also loses its old sections.
  SetSections(section_triangles_);
  if (vertices_.empty()) {
    min_ = max_ = Vec3::Zero();
    radius_ = 0;
    return;
  }
  min_ = max_ = {vertices_[0].position[0], vertices_[0].position[1], vertices_[0].position[2]};
  // Goes through the vertices themselves, so one that no triangle uses still widens the box and
  // the radius; the sections go through the indices and ignore it.
  for (const auto& v : vertices_) {
    min_ = {std::min<double>(min_.x, v.position[0]), std::min<double>(min_.y, v.position[1]),
            std::min<double>(min_.z, v.position[2])};
    max_ = {std::max<double>(max_.x, v.position[0]), std::max<double>(max_.y, v.position[1]),
            std::max<double>(max_.z, v.position[2])};
  }
  const Vec3 c = boundsCenter();
  double r2 = 0;
  for (const auto& v : vertices_)
    r2 = std::max(r2, (Vec3{v.position[0], v.position[1], v.position[2]} - c).SqrLength());
  radius_ = std::sqrt(r2);
}

// Each of the six faces gets four vertices of its own, 24 in all, which keeps the edges hard.
MeshPtr Mesh::Box(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 n = axes[axis];
    const Vec3 t1 = axes[(axis + 1) % 3], t2 = axes[(axis + 2) % 3];
    // The dot products pick the half sizes along the face's axes. For size (2, 4, 6) and axis 1, n
    // is y, t1 is z and t2 is x, giving 2, 3 and 1.
    const double hn = Dot(h, n), h1 = Dot(h, t1), h2 = Dot(h, t2);
    for (double side : {1.0, -1.0}) {
      const Vec3 c = n * (hn * side);
      // Corners ordered so u runs along t1 and v along t2 when seen from outside.
      const Vec3 u = t1 * (h1 * side), v = t2 * h2;
      b.Face(c - u - v, c + u - v, c + u + v, c - u + v, n * side);
    }
  }
  return b.Done();
}

MeshPtr Mesh::Cylinder(double radius, double height, int segments) {
  // Fewer than three sides would enclose no volume.
  segments = std::max(3, segments);
  MeshPtr m = CylinderMesh(radius, height, segments);
  // The coarse copies come from the local CylinderMesh, not from this method, so they get no
  // copies of their own.
  m->SetLods(RoundLods(segments, [&](int s) { return CylinderMesh(radius, height, s); }));
  return m;
}

MeshPtr Mesh::Sphere(double radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  MeshPtr m = SphereMesh(radius, segments, rings);
  // Rings shrink in step with segments: from 24 segments and 16 rings, the copies have 12 with 8
  // and 6 with 4, but not fewer than 3 rings.
  m->SetLods(RoundLods(
      segments, [&](int s) { return SphereMesh(radius, s, std::max(3, rings * s / segments)); }));
  return m;
}

MeshPtr Mesh::Capsule(double radius, double height, int segments) {
  segments = std::max(3, segments);
  // The two hemispheres alone need twice the radius: radius 1 with height 1 is raised to 2 and
  // becomes a sphere.
  height = std::max(height, 2 * radius);
  MeshPtr m = CapsuleMesh(radius, height, segments);
  m->SetLods(RoundLods(segments, [&](int s) { return CapsuleMesh(radius, height, s); }));
  return m;
}

MeshPtr Mesh::Plane(double width, double length, int subdivisions) {
  return Plane(width, length, subdivisions, subdivisions);
}

MeshPtr Mesh::Plane(double width, double length, int across, int along) {
  // At least one cell each way avoids a division by zero below; the upper limit holds the grid to
  // 513 x 513 vertices.
  const int nx = std::clamp(across, 1, 512), nz = std::clamp(along, 1, 512);
  Builder b;
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double u = static_cast<double>(i) / nx, v = static_cast<double>(j) / nz;
      b.Vertex({(u - 0.5) * width, 0, (v - 0.5) * length}, {0, 1, 0}, u, v);
    }
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      // Vertices were added row by row with x running fastest. For nx = 4 a row has 5, so cell i =
      // 1, j = 2 starts at 11 and the vertex one row further along z is 16.
      const auto a = static_cast<std::uint32_t>(j * (nx + 1) + i);
      const auto up = a + static_cast<std::uint32_t>(nx + 1);
      b.Quad(a, a + 1, up + 1, up);
    }
  return b.Done();
}

MeshPtr Mesh::Wedge(const Vec3& size) {
  Builder b;
  const double x = size.x / 2, y = size.y / 2, z = size.z / 2;
  b.Face({-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});  // bottom
  b.Face({-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {0, 0, -1});  // back
  // The slope falls along (0, -size.y, size.z); its dot product with (0, size.z, size.y) is zero,
  // so this is the perpendicular. The slope meets the bottom at the front edge, which is why there
  // is no front face.
  const Vec3 slope = Vec3{0, size.z, size.y}.Normalized();
  b.Face({-x, y, -z}, {x, y, -z}, {x, -y, z}, {-x, -y, z}, slope);
  for (double side : {-1.0, 1.0}) {
    const Vec3 n{side, 0, 0};
    // Both ends list their corners in the same order; Tri turns one of them round by its normal.
    b.Tri(b.Vertex({side * x, -y, -z}, n, 0, 0), b.Vertex({side * x, y, -z}, n, 0, 1),
          b.Vertex({side * x, -y, z}, n, 1, 0));
  }
  return b.Done();
}

// Bakes each part's scale, rotation, position and tint into one vertex list. Parts must still hold
// their vertex data: one emptied by ReleaseData adds nothing.
MeshPtr Mesh::Combine(const std::vector<MeshPart>& parts) {
  std::vector<MeshVertex> verts;
  std::vector<std::uint32_t> idx;
  for (const MeshPart& part : parts) {
    if (!part.mesh) continue;
    // Vertices stored before this part; added to its indices below. After a first part of 24
    // vertices, the second part's index 5 becomes 29.
    const auto base = static_cast<std::uint32_t>(verts.size());
    const Vec3 s = part.scale;
    const Quat q = part.rotation.Normalized();
    // Normals go through the inverse scale so they stay perpendicular on stretched parts.
    auto inv = [](double v) { return std::abs(v) > 1e-12 ? 1.0 / v : 0.0; };
    // With scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the
    // stretched edge (2, -1, 0). A scale of zero yields 0 instead of a division by zero.
    const Vec3 ns{inv(s.x), inv(s.y), inv(s.z)};
    for (MeshVertex v : part.mesh->vertices()) {
      const Vec3 p =
          part.position + q * Scale(s, Vec3{v.position[0], v.position[1], v.position[2]});
      const Vec3 n = (q * Scale(ns, Vec3{v.normal[0], v.normal[1], v.normal[2]})).Normalized();
      v.position[0] = static_cast<float>(p.x);
      v.position[1] = static_cast<float>(p.y);
      v.position[2] = static_cast<float>(p.z);
      v.normal[0] = static_cast<float>(n.x);
      v.normal[1] = static_cast<float>(n.y);
      v.normal[2] = static_cast<float>(n.z);
      // The tint multiplies the part's own colour: 200 with 0.5 gives 100, and 200 with 2 stops at
      // 255.
      const float tint[4] = {part.tint.r, part.tint.g, part.tint.b, part.tint.a};
      for (int k = 0; k < 4; ++k)
        v.color[k] =
            static_cast<std::uint8_t>(std::lround(std::clamp(v.color[k] * tint[k], 0.0f, 255.0f)));
      verts.push_back(v);
    }
    // A mirroring scale turns the winding inside out; swap to keep the faces outward.
    const bool mirrored = s.x * s.y * s.z < 0;
    // Scale (-1, 1, 1) has a negative product and swaps; (-1, -1, 1) is only a half turn, has a
    // positive one and does not.
    const auto& src = part.mesh->indices();
    for (std::size_t i = 0; i + 2 < src.size(); i += 3) {
      idx.push_back(base + src[i]);
      idx.push_back(base + src[mirrored ? i + 2 : i + 1]);
      idx.push_back(base + src[mirrored ? i + 1 : i + 2]);
    }
  }
  // The parts' coarse copies and sections are not carried over; bounds are computed afresh by the
  // constructor.
  return std::make_shared<Mesh>(std::move(verts), std::move(idx));
}

}  // namespace ts
