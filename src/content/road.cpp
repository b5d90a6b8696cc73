#include "content/road.h"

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

  auto asphalt = std::make_shared<Material>();
  asphalt->SetMainTexture(GrainTexture(Color(0.30f, 0.30f, 0.31f), 0.09f, 1 + variant));
  asphalt->mainTextureScale = {2, len / 5};
  Part("Asphalt", r, Mesh::Plane(11, len, 16), asphalt, {0, 0, mid});

  // Lane dashes, edge lines and kerbs merged into one mesh per kind.
  std::vector<MeshPart> paint_parts;
  const auto dash = Mesh::Box({0.14, 0.02, 3.0});
  for (double z = -kPieceBehind + 2; z < len - kPieceBehind; z += 9)
    for (double x : {-5.0 / 3, 5.0 / 3}) paint_parts.push_back({dash, {x, 0.01, z}, {}});
  for (double x : {-5.3, 5.3})
    paint_parts.push_back({Mesh::Box({0.16, 0.02, len}), {x, 0.01, mid}, {}});
  Part("Markings", r, Mesh::Combine(paint_parts), Flat(Color(0.92f, 0.92f, 0.88f)), {});
  std::vector<MeshPart> kerbs;
  for (double z = -kPieceBehind; z < len - kPieceBehind; z += 4)
    for (double x : {-5.75, 5.75})
      kerbs.push_back({Mesh::Box({0.5, 0.18, 2.0}),
                       {x, 0.09, z + 1},
                       {},
                       Vec3::One(),
                       static_cast<int>(z / 4) % 2 ? Color(0.85f, 0.1f, 0.1f) : Color::White()});
  Part("Kerbs", r, Mesh::Combine(kerbs), Flat(Color::White()), {});

  auto grass = std::make_shared<Material>();
  grass->SetMainTexture(GrainTexture(s.grass, 0.16f, 11 + variant));
  grass->mainTextureScale = {50, len / 8};
  for (double side : {-1.0, 1.0})
    Part("Verge", r, Mesh::Plane(400, len, 8), grass, {side * 206, -0.02, mid});

  // Roadside scenery passing by at speed: lamps, trees and buildings.
  std::vector<MeshPart> poles, lamps, trunks, crowns, blocks;
  const auto pole = Mesh::Cylinder(0.08, 6, 8), arm = Mesh::Box({1.1, 0.08, 0.08}),
             head = Mesh::Box({0.5, 0.12, 0.28});
  for (double z = 10; z < len - kPieceBehind; z += s.lamp_every)
    for (double side : {-1.0, 1.0}) {
      poles.push_back({pole, {side * 6.6, 3, z}, {}});
      poles.push_back({arm, {side * 6.05, 5.95, z}, {}});
      lamps.push_back({head, {side * 5.6, 5.88, z}, {}});
    }
  const auto trunk = Mesh::Cylinder(0.18, 2.4, 6), crown = Mesh::Sphere(1.4, 8, 6);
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
      blocks.push_back({Mesh::Box({w, h, 10}),
                        {side * (22 + w / 2), h / 2, z},
                        {},
                        Vec3::One(),
                        Lerp(s.building, Color::White(), Grain(i, 7, 3) * 0.4)});
    }
  Part("Poles", r, Mesh::Combine(poles), Flat(Color(0.42f, 0.44f, 0.47f)), {});
  Part("Lamps", r, Mesh::Combine(lamps), Glow(Color(1.0f, 0.86f, 0.55f), 1.5f), {});
  Part("Trunks", r, Mesh::Combine(trunks), Flat(Color(0.35f, 0.24f, 0.15f)), {});
  Part("Crowns", r, Mesh::Combine(crowns), Flat(s.leaves), {});
  if (!blocks.empty()) Part("Buildings", r, Mesh::Combine(blocks), Flat(Color::White()), {});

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
