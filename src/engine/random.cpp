// SPDX-License-Identifier: MIT
// platform/random.h: draws from the running engine's seeded source.
#include "platform/random.h"
#include "engine/engine.h"

namespace ts {

namespace Random {
int Range(int min, int max) {
  return engine::Engine::Get().random().RangeInt(min, max);
}
float Range(float min, float max) {
  return static_cast<float>(engine::Engine::Get().random().RangeReal(min, max));
}
double Range(double min, double max) {
  return engine::Engine::Get().random().RangeReal(min, max);
}
double value() {
  return engine::Engine::Get().random().Unit();
}
Vec3 insideUnitSphere() {
  auto& r = engine::Engine::Get().random();
  for (;;) {
    Vec3 v{r.RangeReal(-1, 1), r.RangeReal(-1, 1), r.RangeReal(-1, 1)};
    if (v.SqrLength() <= 1) return v;
  }
}
Vec3 onUnitSphere() {
  // Rejection from the cube keeps the direction uniform.
  for (;;) {
    Vec3 v = insideUnitSphere();
    double l = v.Length();
    if (l > 1e-6) return v / l;
  }
}
}  // namespace Random

}  // namespace ts
