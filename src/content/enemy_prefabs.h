// The enemy templates that are not garage bikes: "NewCars/PoliceHelicopter".
#pragma once

namespace ts::content {

void RegisterEnemyPrefabs();

}  // namespace ts::content
