// SPDX-License-Identifier: MIT
// Named resources: builders that create an object (and its children) by name, such as
// "NewCars/NewCar1". Instantiate() is declared in platform/object.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

class GameObject;

namespace Resources {

using Builder = std::function<GameObject*()>;
void Register(std::string name, Builder build);
bool Exists(std::string_view name);
std::vector<std::string> Names();

}  // namespace Resources
}  // namespace ts
