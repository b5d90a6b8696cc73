// SPDX-License-Identifier: MIT
// The meshes, textures and materials of traffic, obstacles and health bars: one set per vehicle
// model, built on first use and shared by every copy, so that thousands of vehicles in a long
// race cost their objects and not their looks. Nothing changes them after building (a paint job
// changes the body renderer's own copy of its material).
#pragma once

#include <vector>

#include "platform/render.h"

namespace ts::content {

struct VehicleLook {
  MeshPtr body;
  MaterialPtr body_material;         // white, under the paint job's texture
  std::vector<MaterialPtr> paints;   // the model's paint jobs
  MeshPtr tyre;
  MaterialPtr rubber;
  MeshPtr lamp;
  MaterialPtr brake_lamp, head_lamp;
  MeshPtr tail_bar;
  MaterialPtr tail_lamp;
  MeshPtr siren_bar;      // police models only
  MaterialPtr siren_lamp;
  MeshPtr ramp;           // ramp carriers only
  MaterialPtr ramp_metal;
};

struct VehicleRow;

// The looks of "Prefabs/Vehicle" + n, built from its row.
const VehicleLook& VehicleLookOf(int n, const VehicleRow& row);

struct HealthBarLook {
  MeshPtr bar;
  MaterialPtr back, fill;
};
const HealthBarLook& HealthBarLooks();

struct ObstacleLook {
  MeshPtr board, legs, drum;
  MaterialPtr stripes, metal, drum_paint;
};
const ObstacleLook& ObstacleLooks();

}  // namespace ts::content
