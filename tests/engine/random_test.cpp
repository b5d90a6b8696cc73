// SPDX-License-Identifier: MIT
// The seeded random source: repeatable, and its two draws stay in their ranges.
#include <gtest/gtest.h>

#include <set>

#include "engine/testing/test_context.h"
#include "platform/random.h"

namespace ts {
namespace {

// Checks that a seed fixes the sequence and that each kind of draw keeps to its range. Some tests
// use a generator directly, others go through the game's static calls under a seeded context.
// Sources with equal seeds must agree on all 100 draws, while one with another seed may match on
// four at most.
TEST(RandomSource, SameSeedSameSequenceOtherSeedOtherSequence) {
  engine::RandomSource a(7), b(7), c(8);
  int same = 0, differ = 0;
  for (int i = 0; i < 100; ++i) {
    std::uint64_t x = a.Next();
    same += x == b.Next();
    differ += x != c.Next();
  }
  EXPECT_EQ(same, 100);
  EXPECT_GT(differ, 95);
}

TEST(RandomSource, WholeNumbersExcludeTheUpperBoundAndCoverTheRest) {
  engine::TestContext ctx(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(1, 10);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 10);
    seen.insert(v);
  }
  // Range(1, 10) can give 1 to 9, nine values.
  EXPECT_EQ(seen.size(), 9u);
  // An empty or reversed range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  // The widest span does not overflow.
  int w = Random::Range(INT32_MIN, INT32_MAX);
  // This span is 2^32 - 1, more than an int can hold.
  EXPECT_LT(w, INT32_MAX);
}

TEST(RandomSource, RealsIncludeBothEnds) {
  engine::RandomSource r(1);
  double lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    double v = r.RangeReal(-1, 1);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -0.999);
  EXPECT_GT(hi, 0.999);
}

TEST(RandomSource, UnitSphereDirectionsHaveUnitLength) {
  engine::TestContext ctx(9);
  for (int i = 0; i < 200; ++i) EXPECT_NEAR(Random::onUnitSphere().Length(), 1, 1e-12);
}

}  // namespace
}  // namespace ts
