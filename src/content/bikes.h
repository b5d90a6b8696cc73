// The bike templates "NewCars/NewCar1" ... "NewCars/NewCar15", built from the bike table.
#pragma once

namespace ts {
class GameObject;
}

namespace ts::content {

void RegisterBikes();
// Builds bike `number` (1..15) at the scene root.
GameObject* BuildBike(int number);

}  // namespace ts::content
