// SPDX-License-Identifier: MIT
// Accumulates a 64-bit hash of simulation state; identical runs give identical hashes.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/math.h"

namespace ts {

class StateHasher {
 public:
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (i * 8)) & 0xff;
      h_ *= 0x100000001b3ull;
    }
  }
  void Add(std::int64_t v) { Add(static_cast<std::uint64_t>(v)); }
  void Add(int v) { Add(static_cast<std::int64_t>(v)); }
  void Add(bool v) { Add(static_cast<std::uint64_t>(v ? 1 : 0)); }
  // -0.0 and 0.0 hash alike; every other bit pattern counts.
  void Add(double v) { Add(std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v)); }
  void Add(float v) { Add(static_cast<double>(v)); }
  void Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Quat& q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  void Add(std::string_view s) {
    for (char c : s) {
      h_ ^= static_cast<unsigned char>(c);
      h_ *= 0x100000001b3ull;
    }
    Add(static_cast<std::uint64_t>(s.size()));
  }
  void Add(const char* s) { Add(std::string_view(s)); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Adds class-level (static) values to every state hash; registered once per class.
using StaticsHashFn = void (*)(StateHasher&);
void RegisterStaticsHash(StaticsHashFn fn);

}  // namespace ts
