// SPDX-License-Identifier: MIT
// platform/resources.h: the running engine's named builders.
#include "platform/resources.h"
#include "engine/engine.h"

namespace ts {

namespace Resources {
void Register(std::string name, Builder build) {
  engine::Engine::Get().RegisterResource(std::move(name), std::move(build));
}
bool Exists(std::string_view name) {
  return engine::Engine::Get().FindResource(name) != nullptr;
}
std::vector<std::string> Names() {
  return engine::Engine::Get().ResourceNames();
}
}  // namespace Resources

}  // namespace ts
