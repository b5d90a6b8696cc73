// SPDX-License-Identifier: MIT
#include "engine/random_source.h"

namespace ts::engine {

namespace {
// The output mix is one-to-one, so the four words Seed draws from successive values of x all
// differ; the generator therefore never starts from the all-zero state, in which Next would return
// 0 forever.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  for (auto& s : s_) s = SplitMix(x);
}

std::uint64_t RandomSource::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomSource::RangeInt(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits before subtracting, since INT_MAX - INT_MIN does not fit an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // With a span of 6, UINT64_MAX % 6 is 3, so just the top four of the 2^64 values are drawn
  // again.
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

double RandomSource::RangeReal(double min, double max) {
  // 53 random bits over 2^53 - 1 reaches both 0 and 1 exactly.
  const double u = static_cast<double>(Next() >> 11) / static_cast<double>((1ull << 53) - 1);
  return min + (max - min) * u;
}

}  // namespace ts::engine
