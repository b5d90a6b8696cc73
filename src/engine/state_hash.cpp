// SPDX-License-Identifier: MIT
// platform/state_hash.h: the class-level values every state hash of the running engine reads.
#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "platform/state_hash.h"

namespace ts {

namespace {
std::vector<StaticsHashFn>& StaticsHashers() {
  static std::vector<StaticsHashFn> fns;
  return fns;
}
}  // namespace

void RegisterStaticsHash(StaticsHashFn fn) {
  auto& fns = StaticsHashers();
  if (std::find(fns.begin(), fns.end(), fn) == fns.end()) fns.push_back(fn);
}

void engine::HashStatics(StateHasher& h) {
  for (StaticsHashFn fn : StaticsHashers()) fn(h);
}

}  // namespace ts
