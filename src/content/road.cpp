// SPDX-License-Identifier: MIT
#include "content/road.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "content/build_util.h"
#include "core/tags.h"
#include "platform/physics.h"
#include "race/loopcontrol.h"

namespace ts::content {

namespace {

constexpr double kGroundSink = 0.001;

struct Scenery {
  Color grass, leaves, building;
  double tree_every, lamp_every, building_every;
};

const Scenery kVariants[] = {
    {Color(0.26f, 0.45f, 0.2f), Color(0.18f, 0.42f, 0.16f), Color(0.6f, 0.55f, 0.5f), 14, 40, 0},
    {Color(0.55f, 0.5f, 0.3f), Color(0.45f, 0.5f, 0.2f), Color(0.7f, 0.62f, 0.5f), 30, 50, 70},
    {Color(0.2f, 0.38f, 0.25f), Color(0.1f, 0.3f, 0.18f), Color(0.45f, 0.48f, 0.55f), 9, 60, 140},
};

// The picture of a piece is built in stretches of road, so that what lies behind the camera or
// past the far plane is not drawn and a vehicle's lamps light only the stretches they reach
// (one renderer for the whole 2000 units would shade every pixel of it with every lamp).
// 200 units hold a whole number of asphalt (5) and grass (8) texture repeats.
constexpr double kStretch = 200;
constexpr int kStretches = static_cast<int>(kPieceLength / kStretch);

double StretchMid(int k) {
  return -kPieceBehind + (k + 0.5) * kStretch;
}

// Road and near grass come in patches of 40 units (a whole number of asphalt and grass
// repeats), and the near grass reaches 64 units out from the kerb.
constexpr double kPatch = 40, kNearVerge = 64;
constexpr int kPatches = static_cast<int>(kPieceLength / kPatch);

double PatchMid(int k) {
  return -kPieceBehind + (k + 0.5) * kPatch;
}

// A patch of ground in faces of its own for the renderer: a lamp's light, and the fog worked
// out at the corners where a face is small enough for its distance, are chosen face by face,
// and the software rasteriser shades a pixel no lamp reaches for far less. (Most of a lit
// 40-unit patch is out of every lamp's reach: the chase camera films the ground behind the
// bike's headlight, most of the picture's bottom half.)
MeshPtr GroundPatch(double width, double length, int across, int along) {
  MeshPtr m = Mesh::Plane(width, length, across, along);
  m->SetSections(2);
  return m;
}

// What the driver costs per triangle, not per pixel, bounds a frame on many rasteriser threads,
// and a stretch holds thousands of small ones: a stretch whose centre lies about 300 units
// ahead (where a kerb's side is under a pixel tall) is drawn from its far parts instead.
constexpr double kFarScreen = 0.6;
// Kerbs in a stretch whose near end lies 50 units ahead or more keep only what the chase
// camera can see there: the top, the side facing the road and the end facing the camera.
constexpr double kMidScreen = 1.15;

// `mesh` with only the triangles whose normal (at their first corner) `keep` accepts, and only
// the vertices they use: the driver shades every vertex it is sent.
template <typename Keep>
MeshPtr KeepFaces(const Mesh& mesh, Keep keep) {
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  std::vector<MeshVertex> verts;
  std::vector<std::uint32_t> kept, at(v.size(), UINT32_MAX);
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (!keep(v[idx[i]].normal)) continue;
    for (std::size_t k = i; k < i + 3; ++k) {
      if (at[idx[k]] == UINT32_MAX) {
        at[idx[k]] = static_cast<std::uint32_t>(verts.size());
        verts.push_back(v[idx[k]]);
      }
      kept.push_back(at[idx[k]]);
    }
  }
  return std::make_shared<Mesh>(std::move(verts), std::move(kept));
}

// A part standing on the ground: its bottom face, which lies on it, is never seen.
MeshPtr Standing(const MeshPtr& mesh) {
  return KeepFaces(*mesh, [](const float* n) { return n[1] > -0.5f; });
}

// Which faces of a box standing on the ground are sent. The bottom never is; the start's
// fly-in, filming the road from beside it, sees every other side of the near ones.
enum class BoxFaces { kAllButBottom, kSeenFromBehind, kTop };

// `side` is -1 for a box left of the road, 1 right of it.
MeshPtr GroundBox(const Vec3& size, BoxFaces faces, double side = 1) {
  return KeepFaces(*Mesh::Box(size), [&](const float* n) {
    const bool top = n[1] > 0.5f;
    switch (faces) {
      case BoxFaces::kTop:
        return top;
      case BoxFaces::kSeenFromBehind:
        return top || n[0] * side < -0.5f || n[2] < -0.5f;
      case BoxFaces::kAllButBottom:
        break;
    }
    return n[1] > -0.5f;
  });
}

// One renderer per stretch for the parts placed in it, merged into one mesh; `far` and `mid`,
// when given, hold the same parts in coarser forms (index for index) for the stretches far
// away and part way.
// Their geometry is let go once the renderer holds its copy unless `readable`.
void Stretches(const char* name, Transform* r, const std::vector<MeshPart>& parts,
               const MaterialPtr& mat, const std::vector<MeshPart>& far = {},
               const std::vector<MeshPart>& mid = {}, bool readable = false) {
  std::vector<std::vector<MeshPart>> by(kStretches), far_by(kStretches), mid_by(kStretches);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const MeshPart& p = parts[i];
    const int k = static_cast<int>(std::floor((p.position.z + kPieceBehind) / kStretch));
    const auto at = static_cast<std::size_t>(std::clamp(k, 0, kStretches - 1));
    by[at].push_back(p);
    if (i < far.size()) far_by[at].push_back(far[i]);
    if (i < mid.size()) mid_by[at].push_back(mid[i]);
  }
  for (std::size_t k = 0; k < by.size(); ++k) {
    if (by[k].empty()) continue;
    const MeshPtr mesh = Mesh::Combine(by[k]);
    if (!readable) mesh->ReleaseAfterUpload();
    std::vector<MeshLod> lods;
    for (auto [parts, screen] : {std::pair{&mid_by[k], kMidScreen}, std::pair{&far_by[k], kFarScreen}})
      if (!parts->empty()) {
        MeshPtr lod = Mesh::Combine(*parts);
        if (!readable) lod->ReleaseAfterUpload();
        lods.push_back({std::move(lod), screen});
      }
    mesh->SetLods(std::move(lods));
    Part(name, r, mesh, mat, {});
  }
}

// The same parts with each mesh swapped for another.
std::vector<MeshPart> Swapped(std::vector<MeshPart> parts, const MeshPtr& from,
                              const MeshPtr& to) {
  for (MeshPart& p : parts)
    if (p.mesh == from) p.mesh = to;
  return parts;
}

}  // namespace

GameObject* BuildRoadPiece(Transform* parent, int variant) {
  const Scenery& s = kVariants[variant % 3];
  const double len = kPieceLength, mid = kPieceLength / 2 - kPieceBehind;
  GameObject* piece = CreateObject(fmt::format("Road{}", variant + 1), parent);
  Transform* r = &piece->transform();
  auto* tp = piece->AddComponent<Trackpiece>();

  // The ground the bike rides on. Its top lies a hair under the painted surface: the traffic's
  // two low obstacle rays fly level with the road, and a top flush with it would put the next
  // piece's end face, top edge at the rays' height, in their way at every join.
  GameObject* ground = Holder("Ground", r, {0, -0.5 - kGroundSink, mid});
  ground->SetTag(Tags::Base);
  ground->AddComponent<BoxCollider>()->SetSize({60, 1, len});

  // The road and the grass beside it in lamp-sized patches: a vehicle's lamps then light the
  // few patches they reach, not every pixel of a whole stretch with every lamp on it.
  auto asphalt = std::make_shared<Material>();
  asphalt->SetMainTexture(GrainTexture(Color(0.30f, 0.30f, 0.31f), 0.09f, 1 + variant));
  asphalt->mainTextureScale = {2, kPatch / 5};
  const auto asphalt_patch = GroundPatch(11, kPatch, 1, 4);
  for (int k = 0; k < kPatches; ++k)
    Part("Asphalt", r, asphalt_patch, asphalt, {0, 0, PatchMid(k)});

  // Lane dashes, edge lines and kerbs merged into one mesh per kind. The paint is a flat
  // quad: its sides, 2 cm tall, never covered a pixel but cost ten triangles a dash.
  std::vector<MeshPart> paint_parts;
  const auto dash = Mesh::Plane(0.14, 3.0, 1);
  for (double z = -kPieceBehind + 2; z < len - kPieceBehind; z += 9)
    for (double x : {-5.0 / 3, 5.0 / 3}) paint_parts.push_back({dash, {x, 0.02, z}, {}});
  const auto edge = Mesh::Plane(0.16, kStretch, 1);
  for (int k = 0; k < kStretches; ++k)
    for (double x : {-5.3, 5.3}) paint_parts.push_back({edge, {x, 0.02, StretchMid(k)}, {}});
  Stretches("Markings", r, paint_parts, Flat(Color(0.92f, 0.92f, 0.88f)));
  std::vector<MeshPart> kerbs, mid_kerbs, far_kerbs;
  const Vec3 kerb_size{0.5, 0.18, 2.0};
  const MeshPtr kerb_box = GroundBox(kerb_size, BoxFaces::kAllButBottom),
                kerb_top = GroundBox(kerb_size, BoxFaces::kTop);
  const MeshPtr kerb_seen[2] = {GroundBox(kerb_size, BoxFaces::kSeenFromBehind, -1),
                                GroundBox(kerb_size, BoxFaces::kSeenFromBehind, 1)};
  for (double z = -kPieceBehind; z < len - kPieceBehind; z += 4)
    for (int s = 0; s < 2; ++s) {
      const double side = s ? 1.0 : -1.0;
      const Color paint = static_cast<int>(z / 4) % 2 ? Color(0.85f, 0.1f, 0.1f) : Color::White();
      const MeshPart kerb{kerb_box, {side * 5.75, 0.09, z + 1}, {}, Vec3::One(), paint};
      kerbs.push_back(kerb);
      mid_kerbs.push_back(kerb);
      mid_kerbs.back().mesh = kerb_seen[s];
      far_kerbs.push_back(kerb);
      far_kerbs.back().mesh = kerb_top;
    }
  Stretches("Kerbs", r, kerbs, Flat(Color::White()), far_kerbs, mid_kerbs);

  // Grass from the kerb out 400 units: a strip the lamps can reach (their longest beam is 60)
  // in patches, and the rest in stretches no lamp reaches. Both repeat the grain every 8 units.
  const auto grain = GrainTexture(s.grass, 0.16f, 11 + variant);
  auto near_grass = std::make_shared<Material>(), far_grass = std::make_shared<Material>();
  near_grass->SetMainTexture(grain);
  near_grass->mainTextureScale = {kNearVerge / 8, kPatch / 8};
  far_grass->SetMainTexture(grain);
  far_grass->mainTextureScale = {(400 - kNearVerge) / 8, kStretch / 8};
  const auto near_verge = GroundPatch(kNearVerge, kPatch, 1, 4);
  const auto far_verge = Mesh::Plane(400 - kNearVerge, kStretch, 2);
  for (double side : {-1.0, 1.0}) {
    for (int k = 0; k < kPatches; ++k)
      Part("Verge", r, near_verge, near_grass, {side * (6 + kNearVerge / 2), -0.02, PatchMid(k)});
    for (int k = 0; k < kStretches; ++k)
      Part("Verge", r, far_verge, far_grass,
           {side * (6 + (400 + kNearVerge) / 2), -0.02, StretchMid(k)});
  }

  // Roadside scenery passing by at speed: lamps, trees and buildings.
  std::vector<MeshPart> poles, lamps, trunks, crowns, blocks;
  const auto pole = Standing(Mesh::Cylinder(0.08, 6, 8)), arm = Mesh::Box({1.1, 0.08, 0.08}),
             head = Mesh::Box({0.5, 0.12, 0.28});
  for (double z = 10; z < len - kPieceBehind; z += s.lamp_every)
    for (double side : {-1.0, 1.0}) {
      poles.push_back({pole, {side * 6.6, 3, z}, {}});
      poles.push_back({arm, {side * 6.05, 5.95, z}, {}});
      lamps.push_back({head, {side * 5.6, 5.88, z}, {}});
    }
  const auto trunk = Standing(Mesh::Cylinder(0.18, 2.4, 6)), crown = Mesh::Sphere(1.4, 8, 6);
  const auto far_pole = Standing(Mesh::Cylinder(0.08, 6, 3)),
             far_trunk = Standing(Mesh::Cylinder(0.18, 2.4, 3)),
             far_crown = Mesh::Sphere(1.4, 6, 4);
  int i = 0;
  for (double z = -kPieceBehind; z < len - kPieceBehind; z += s.tree_every, ++i) {
    const double side = i % 2 == 0 ? -1 : 1;
    const double x = side * (9 + Grain(i, 1, 7 + variant) * 30);
    const double k = 0.8 + Grain(i, 3, 7) * 0.8;
    trunks.push_back({trunk, {x, 1.2 * k, z}, {}, {k, k, k}});
    crowns.push_back({crown, {x, 3.1 * k, z}, {}, {k, k * 1.15, k}});
  }
  if (s.building_every > 0)
    for (double z = 20; z < len - kPieceBehind; z += s.building_every, ++i) {
      const double side = i % 2 == 0 ? -1 : 1;
      const double h = 6 + Grain(i, 5, 3) * 18, w = 8 + Grain(i, 6, 3) * 8;
      blocks.push_back({GroundBox({w, h, 10}, BoxFaces::kAllButBottom),
                        {side * (22 + w / 2), h / 2, z},
                        {},
                        Vec3::One(),
                        Lerp(s.building, Color::White(), Grain(i, 7, 3) * 0.4)});
    }
  Stretches("Poles", r, poles, Flat(Color(0.42f, 0.44f, 0.47f)), Swapped(poles, pole, far_pole));
  // The lamp heads stay readable (a few hundred vertices a stretch): what finds the street
  // lamps in a drawn race finds them by their heads.
  Stretches("Lamps", r, lamps, Glow(Color(1.0f, 0.86f, 0.55f), 1.5f), {}, {}, true);
  Stretches("Trunks", r, trunks, Flat(Color(0.35f, 0.24f, 0.15f)),
            Swapped(trunks, trunk, far_trunk));
  Stretches("Crowns", r, crowns, Flat(s.leaves), Swapped(crowns, crown, far_crown));
  Stretches("Buildings", r, blocks, Flat(Color::White()));

  // The marker the chase camera's ray meets: a tall, wide trigger across the road.
  GameObject* marker = Holder("Attachtrack", r, {0, 6, kMarkerZ});
  marker->SetTag(Tags::Attachtrack);
  auto* trigger = marker->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize({14, 14, 1});
  tp->Triggerobj = marker;

  piece->SetActive(false);
  return piece;
}

}  // namespace ts::content
