// SPDX-License-Identifier: MIT
// Seeded generator (xoshiro256**) with the draws the game uses. Its output depends only on
// the seed, never on the standard library's distributions, so runs repeat on every platform.
#pragma once

#include <cstdint>

namespace ts::engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint64_t Next();
  // Whole number in [min, max); min when max <= min.
  int RangeInt(int min, int max);
  // Real number in [min, max], both ends reachable.
  double RangeReal(double min, double max);
  double Unit() { return RangeReal(0, 1); }
  std::uint64_t seed() const { return seed_; }

 private:
  std::uint64_t s_[4]{};
  std::uint64_t seed_ = 1;
};

}  // namespace ts::engine
