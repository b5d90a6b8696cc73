// SPDX-License-Identifier: MIT
#include "content/traffic_looks.h"

#include <algorithm>
#include <map>
#include <memory>

#include "content/design_tables.h"

namespace ts::content {

namespace {

// Each call makes a new material, so callers may change the result, as BuildLook does with its
// textures. Black emission adds no light.
MaterialPtr Paint(Color c, Color emission = Color::Black()) {
  auto m = std::make_shared<Material>(c);
  m->emission = emission;
  return m;
}

MeshPart Piece(const Vec3& size, const Vec3& at, Color tint = Color::White()) {
  MeshPart p;
  p.mesh = Mesh::Box(size);
  p.position = at;
  p.tint = tint;
  return p;
}

// A ramp wins over heavy when a row sets both. In the heavy shape the cab and box leave a 0.3 gap:
// at length 10 the cab spans z 3 to 5 and the box -5 to 2.7.
MeshPtr VehicleMesh(const VehicleRow& v) {
  const double l = v.length, w = v.width, h = v.height;
  std::vector<MeshPart> parts;
  if (v.heavy && !v.ramp) {
    // Cab in front, a tall box behind it.
    parts.push_back(Piece({w, h * 0.75, 2.0}, {0, h * 0.375 + 0.35, l / 2 - 1.0}));
    parts.push_back(Piece({w, h - 0.35, l - 2.3}, {0, (h - 0.35) / 2 + 0.35, -1.15}));
  } else if (v.ramp) {
    parts.push_back(Piece({w, h * 0.8, 2.2}, {0, h * 0.4 + 0.35, l / 2 - 1.1}));
    // The deck ends where the cab begins, and its top is at 0.725, just over the 0.7 where
    // BuildVehicle puts the foot of the ramp.
    parts.push_back(Piece({w, 0.35, l - 2.2}, {0, 0.55, -1.1}));
  } else {
    parts.push_back(Piece({w, h * 0.55, l}, {0, h * 0.275 + 0.3, 0}));
    // The cabin sinks 0.025 h into the lower body, so no slit shows between them.
    parts.push_back(Piece({w * 0.9, h * 0.45, l * 0.55}, {0, h * 0.55 + 0.3 + h * 0.2, -l * 0.05},
                          Color::Bytes(200, 210, 225)));
  }
  return Mesh::Combine(parts);
}

VehicleLook BuildLook(const VehicleRow& v) {
  const double l = v.length, w = v.width;
  VehicleLook look;
  look.body = VehicleMesh(v);
  look.body_material = Paint(Color::White());
  // One material per paint, in the row's order. The base colour stays white because the texture
  // carries the paint.
  for (Color c : v.paints) {
    auto m = Paint(Color::White());
    m->SetMainTexture(v.siren ? Texture::Checker(16, 4, c, Color::Bytes(20, 20, 24))
                              : Texture::Solid(c));
    look.paints.push_back(m);
  }
  // BuildVehicle sets the wheel centres 0.38 above the road to match this radius; change both
  // together.
  look.tyre = Mesh::Cylinder(0.38, 0.3, 14);
  look.rubber = Paint(Color::Bytes(25, 25, 25));
  look.lamp = Mesh::Box({0.3, 0.15, 0.05});
  look.brake_lamp = Paint(Color::Bytes(120, 10, 10), Color::Bytes(90, 0, 0));
  look.head_lamp = Paint(Color::White(), Color::Bytes(255, 250, 220));
  // Deeper than the brake lamps it sits across, so its back face lies behind theirs: on one
  // plane the two faces fought over the same pixels, and which showed changed with draw order.
  look.tail_bar = Mesh::Box({w - 0.3, 0.12, 0.09});
  look.tail_lamp = Paint(Color::Red(), Color::Bytes(200, 10, 10));
  if (v.siren) {
    look.siren_bar = Mesh::Box({w * 0.6, 0.15, 0.3});
    look.siren_lamp = Paint(Color::Blue(), Color::Bytes(40, 40, 255));
  }
  if (v.ramp) {
    // BuildVehicle repeats this sum for the ramp's place and collider, so the two must agree. A
    // length of 8 gives min(6, 5) = 5; the length must exceed 3.
    const double rl = std::min(6.0, l - 3), rh = 1.6;
    look.ramp = Mesh::Wedge({w, rh, rl});
    look.ramp_metal = Paint(Color::Bytes(150, 150, 155));
  }
  return look;
}

// Compares the fields BuildLook reads. A field newly used there must be added here, or a reload
// would keep the old look; mass and engine don't matter.
bool SameLook(const VehicleRow& a, const VehicleRow& b) {
  return a.length == b.length && a.width == b.width && a.height == b.height &&
         a.paints == b.paints && a.siren == b.siren && a.ramp == b.ramp && a.heavy == b.heavy;
}

}  // namespace

const VehicleLook& VehicleLookOf(int n, const VehicleRow& row) {
  // Rebuilt when the tables are loaded again with other sizes or paints for the model.
  static std::map<int, std::pair<VehicleRow, VehicleLook>> looks;
  // A rebuild overwrites the entry in place, so a reference returned earlier for the same n then
  // shows the new look.
  auto it = looks.find(n);
  if (it == looks.end() || !SameLook(it->second.first, row))
    it = looks.insert_or_assign(n, std::make_pair(row, BuildLook(row))).first;
  return it->second.second;
}

const HealthBarLook& HealthBarLooks() {
  static const HealthBarLook look = [] {
    auto unlit = [](Color c) {
      auto m = std::make_shared<Material>(c);
      m->lit = false;
      return m;
    };
    return HealthBarLook{Mesh::Box({2, 0.25, 0.05}), unlit(Color::Bytes(30, 30, 30)),
                         unlit(Color::Bytes(220, 40, 30))};
  }();
  return look;
}

const ObstacleLook& ObstacleLooks() {
  static const ObstacleLook look = [] {
    ObstacleLook o;
    o.board = Mesh::Box({1.9, 0.5, 0.15});
    o.legs = Mesh::Box({1.7, 0.8, 0.3});
    o.drum = Mesh::Cylinder(0.45, 1.2, 14);
    o.stripes = Paint(Color::White());
    o.stripes->SetMainTexture(
        Texture::Checker(16, 4, Color::Bytes(230, 40, 30), Color::White()));
    o.metal = Paint(Color::Bytes(60, 60, 65));
    o.drum_paint = Paint(Color::Bytes(230, 110, 20));
    return o;
  }();
  return look;
}

}  // namespace ts::content
