// SPDX-License-Identifier: MIT
// Firing allocates nothing once the pool, the timers and the shots' first uses are warm: the
// global allocator is replaced by a counting one for this binary.
#include <atomic>
#include <cstdlib>
#include <new>

#include "weapons_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

__attribute__((noinline)) void CountedAllocation() {
  g_allocations.fetch_add(1);
}

// Every form of new and delete goes through malloc and free here, so a sanitizer build that
// brings its own allocator sees matching pairs. The compiler cannot tell that this file's news
// are malloc's, so it would warn at every free below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Allocate(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) CountedAllocation();
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace ts::testing {
namespace {

class AllocationTest : public WeaponsTest {
 protected:
  AllocationTest() { Pool(); }
};

TEST_F(AllocationTest, SixHundredVulcanShotsWithHitsEffectsAndSoundsAllocateNothing) {
  Turret(WeaponKind::Vulcan);
  for (double x : {-1.0, 0.0, 1.0}) Target(30, Receiverkind::Rider, {1, 3, 1}, x);
  Step(2);
  // Warm-up: every copy of the shot, flash, hit and sound has been used once.
  fire_->Fire();
  Step(300);
  fire_->Stop();
  Step(60);
  const int before = Shots(WeaponKind::Vulcan);
  g_allocations = 0;
  g_counting = true;
  fire_->Fire();
  for (int f = 0; f < 1800 && Shots(WeaponKind::Vulcan) - before < 600; ++f) Step();
  fire_->Stop();
  g_counting = false;
  EXPECT_EQ(Shots(WeaponKind::Vulcan) - before, 600);
  EXPECT_GT(ShotPool::stats.hits_enemy, 500);
  EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace ts::testing
