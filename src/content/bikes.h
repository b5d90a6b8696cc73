// SPDX-License-Identifier: MIT
// The bike templates "NewCars/NewCar1" ... "NewCars/NewCar15", built from the bike table.
#pragma once

namespace ts {
class GameObject;
class Transform;
}  // namespace ts

namespace ts::content {

void RegisterBikes();
// Builds bike `number` (1..15) at the scene root.
GameObject* BuildBike(int number);
// Bike `number`'s look and rider without its controllers, under `parent`, with the garage's
// demonstration gun on its turret.
GameObject* BuildShowBike(int number, Transform* parent);

}  // namespace ts::content
