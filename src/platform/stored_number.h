// SPDX-License-Identifier: MIT
// A stored whole number that the game uses as an index, a count or a delay, read with the range
// it may take: anything outside it (another build, a hand-edited file, a damaged row) reads as
// the key's default, so no `last + 1` or `count + 1` downstream can overflow or index off a list.
#pragma once

#include <string_view>

#include "platform/log.h"
#include "platform/store.h"

namespace ts::PlayerPrefs {

inline int GetIntInRange(std::string_view key, int lowest, int highest, int fallback) {
  const int v = GetInt(key, fallback);
  if (v >= lowest && v <= highest) return v;
  Log::Warning("------- stored \"{}\" = {} is outside {}..{}; read as {}", key, v, lowest, highest,
               fallback);
  return fallback;
}

}  // namespace ts::PlayerPrefs
