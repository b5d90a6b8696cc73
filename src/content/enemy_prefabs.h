// SPDX-License-Identifier: MIT
// The enemy templates that are not garage bikes: "NewCars/PoliceCar" and "NewCars/PetrolTanker"
// (the rider's controller on a car body) and "NewCars/PoliceHelicopter".
#pragma once

namespace ts::content {

void RegisterEnemyPrefabs();

}  // namespace ts::content
