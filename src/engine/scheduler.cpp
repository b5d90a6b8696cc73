// SPDX-License-Identifier: MIT
#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/clock.h"
#include "platform/log.h"

namespace ts {
namespace detail {

// One started routine, together with the routines it awaits. The coroutine frames reach it through
// a plain pointer in their promises, so it lives until Release or the scheduler's destructor
// deletes it along with the root frame.
struct RoutineSlot {
  engine::Scheduler* scheduler = nullptr;
  Component* owner = nullptr;
  std::uint64_t id = 0;
  Routine::Handle root;
  Routine::Handle leaf;        // innermost routine being run (sub-routines nest)
  std::uint64_t wait_seq = 0;  // 0 when not waiting
  enum class Wait { None, Game, Real, Frame } wait = Wait::None;
  // Due time on the clock that wait names. With wait_seq it forms the key in the timed queue, so
  // it must stay unchanged until Unqueue has erased that entry.
  double wake = 0;
  bool running = false;
  bool stopped = false;
};

}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // A finished sub-routine hands control straight to its parent and makes it the leaf again, so
  // the next wait resumes the right frame. The root has no parent: control returns to Resume,
  // which sees it done.
  if (p.continuation) {
    if (p.slot) p.slot->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("------- a routine threw; game logic must not throw");
  std::terminate();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  // The child takes over the parent's slot and becomes its leaf, then runs at once. A wait inside
  // it thus parks the whole chain, and the scheduler later resumes the child, not the parent.
  auto& child = h_.promise();
  child.slot = parent.promise().slot;
  child.continuation = parent;
  if (child.slot) child.slot->leaf = h_;
  return h_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = h.promise().slot) s->scheduler->WaitGame(*s, seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = h.promise().slot) s->scheduler->WaitReal(*s, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  if (auto* s = h.promise().slot) s->scheduler->WaitFrame(*s);
}

namespace engine {

Scheduler::~Scheduler() {
  for (auto& [id, slot] : slots_) {
    if (slot->root) slot->root.destroy();
    delete slot;
  }
}

// Delayed calls -----------------------------------------------------------------------------

void Scheduler::ScheduleInvoke(Component& c, std::string name, double due, double interval) {
  // invokes_ orders by due time, invoke_entries_ finds by seq and invokes_by_owner_ finds by
  // component; a pending call stands in all three.
  std::uint64_t seq = next_seq_++;
  invokes_.insert({due, seq});
  invoke_entries_.emplace(seq, InvokeEntry{&c, std::move(name), interval, due});
  invokes_by_owner_[&c].push_back(seq);
}

void Scheduler::Invoke(Component& c, std::string_view name, double delay, double interval) {
  if (!c.HasOperation(name)) {
    Log::Error("Invoke: {} on '{}' has no operation named '{}'", typeid(c).name(),
               c.gameObject().name(), name);
    return;
  }
  // A negative interval marks a single call, so only intervals from 0 up are checked.
  if (!std::isfinite(delay) || (interval >= 0 && !std::isfinite(interval))) {
    Log::Error("Invoke: '{}' scheduled with a non-finite time; ignored", name);
    return;
  }
  if (interval >= 0 && interval < 1e-4) {
    Log::Warning("InvokeRepeating: '{}' interval {} is too small; using 0.0001 s", name, interval);
    interval = 1e-4;
  }
  ScheduleInvoke(c, std::string(name), clock_.time + std::max(0.0, delay), interval);
}

// Leaves invokes_by_owner_ to the callers, which are walking the owner's list when they call this.
void Scheduler::DropInvoke(std::uint64_t seq) {
  auto it = invoke_entries_.find(seq);
  if (it == invoke_entries_.end()) return;
  invokes_.erase({it->second.due, seq});
  invoke_entries_.erase(it);
}

void Scheduler::CancelInvoke(Component& c, std::string_view name) {
  auto owner = invokes_by_owner_.find(&c);
  if (owner == invokes_by_owner_.end()) return;
  auto& seqs = owner->second;
  seqs.erase(std::remove_if(seqs.begin(), seqs.end(),
                            [&](std::uint64_t seq) {
                              auto it = invoke_entries_.find(seq);
                              if (it == invoke_entries_.end()) return true;
                              if (it->second.name != name) return false;
                              DropInvoke(seq);
                              return true;
                            }),
             seqs.end());
  if (seqs.empty()) invokes_by_owner_.erase(owner);
}

void Scheduler::CancelInvokes(Component& c) {
  auto owner = invokes_by_owner_.find(&c);
  if (owner == invokes_by_owner_.end()) return;
  for (std::uint64_t seq : owner->second) DropInvoke(seq);
  invokes_by_owner_.erase(owner);
}

bool Scheduler::IsInvoking(const Component& c, std::string_view name) const {
  auto owner = invokes_by_owner_.find(&c);
  if (owner == invokes_by_owner_.end()) return false;
  for (std::uint64_t seq : owner->second) {
    auto it = invoke_entries_.find(seq);
    if (it != invoke_entries_.end() && it->second.name == name) return true;
  }
  return false;
}

bool Scheduler::IsInvoking(const Component& c) const {
  auto owner = invokes_by_owner_.find(&c);
  return owner != invokes_by_owner_.end() && !owner->second.empty();
}

void Scheduler::RunDueInvokes() {
  // The due calls are gathered first, so whatever an operation schedules waits for the next run,
  // even with no delay.
  std::vector<std::uint64_t> due;
  for (auto it = invokes_.begin(); it != invokes_.end() && clock_.Reached(it->due); ++it)
    due.push_back(it->seq);
  if (due.empty()) return;
  std::sort(due.begin(), due.end());  // schedule order
  for (std::uint64_t seq : due) {
    auto it = invoke_entries_.find(seq);
    if (it == invoke_entries_.end()) continue;  // cancelled by an earlier call this frame
    // Taken out of all three tables before the call: a single call no longer counts as invoking
    // inside its own operation, and the local entry keeps the name alive whatever the operation
    // cancels.
    InvokeEntry entry = std::move(it->second);
    invokes_.erase({entry.due, seq});
    invoke_entries_.erase(it);
    Component* owner = entry.owner;
    auto& seqs = invokes_by_owner_[owner];
    seqs.erase(std::remove(seqs.begin(), seqs.end(), seq), seqs.end());
    // A late repetition catches up one call a run: due at 1.0 with interval 0.25 and run at 1.6,
    // it is called once and re-armed for 1.25, which the next run finds due.
    if (entry.interval >= 0) {
      // Re-arm before calling so the call itself can cancel its own repetition.
      // Keep the cadence of the first due time rather than drifting by frame lengths.
      ScheduleInvoke(*owner, entry.name, entry.due + entry.interval, entry.interval);
    } else if (seqs.empty()) {
      invokes_by_owner_.erase(owner);
    }
    owner->CallOperation(entry.name);
  }
}

// Routines ----------------------------------------------------------------------------------

RoutineId Scheduler::Start(Component& c, Routine r) {
  if (!r.Valid()) return {};
  if (!c.gameObject().activeInHierarchy()) {
    Log::Warning("StartCoroutine: '{}' is inactive; the routine is not started",
                 c.gameObject().name());
    return {};
  }
  auto* slot = new detail::RoutineSlot();
  slot->scheduler = this;
  slot->owner = &c;
  slot->id = next_seq_++;
  slot->root = r.Release();
  slot->leaf = slot->root;
  // Must be set before the first resume, since a wait finds the scheduler through it.
  slot->root.promise().slot = slot;
  slots_.emplace(slot->id, slot);
  routines_by_owner_[&c].push_back(slot->id);
  // Resume runs the routine up to its first wait and deletes the slot if it ends there, so the id
  // is copied beforehand.
  RoutineId id{slot->id};
  Resume(*slot);
  return id;
}

void Scheduler::Resume(detail::RoutineSlot& slot) {
  slot.wait = detail::RoutineSlot::Wait::None;
  slot.wait_seq = 0;
  // While this is set Release only marks the slot, because a coroutine frame must not be destroyed
  // while it is executing.
  slot.running = true;
  slot.leaf.resume();
  slot.running = false;
  if (slot.stopped || slot.root.done()) Release(slot.id);
}

void Scheduler::Unqueue(detail::RoutineSlot& slot) {
  if (slot.wait_seq == 0) return;
  wait_owner_.erase(slot.wait_seq);
  switch (slot.wait) {
    case detail::RoutineSlot::Wait::Game:
      game_waits_.erase({slot.wake, slot.wait_seq});
      break;
    case detail::RoutineSlot::Wait::Real:
      real_waits_.erase({slot.wake, slot.wait_seq});
      break;
    default:
      break;  // frame waits are skipped lazily through wait_owner_
  }
  slot.wait_seq = 0;
  slot.wait = detail::RoutineSlot::Wait::None;
}

void Scheduler::Release(std::uint64_t id) {
  auto it = slots_.find(id);
  if (it == slots_.end()) return;
  detail::RoutineSlot* slot = it->second;
  if (slot->running) {
    slot->stopped = true;  // finished by Resume once the routine has suspended
    return;
  }
  Unqueue(*slot);
  // Out of the tables before the frame is destroyed: destructors of the routine's locals may call
  // back into the scheduler, and must not find this id again.
  slots_.erase(it);
  auto owner = routines_by_owner_.find(slot->owner);
  if (owner != routines_by_owner_.end()) {
    auto& ids = owner->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) routines_by_owner_.erase(owner);
  }
  slot->root.destroy();
  delete slot;
}

void Scheduler::Stop(Component& c, RoutineId id) {
  auto it = slots_.find(id.value);
  // An id that has ended, or that belongs to another component, is ignored.
  if (it == slots_.end() || it->second->owner != &c) return;
  Release(id.value);
}

void Scheduler::StopRoutines(Component& c) {
  auto owner = routines_by_owner_.find(&c);
  if (owner == routines_by_owner_.end()) return;
  // A copy, because Release edits the owner's list and erases it once empty.
  std::vector<std::uint64_t> ids = owner->second;
  for (std::uint64_t id : ids) Release(id);
}

void Scheduler::Forget(Component& c) {
  CancelInvokes(c);
  StopRoutines(c);
}

void Scheduler::WaitTimed(detail::RoutineSlot& slot, bool real, double seconds) {
  // A routine stopped during its own run is not queued again; Resume frees it as soon as it
  // suspends.
  if (slot.stopped) return;
  slot.wait = real ? detail::RoutineSlot::Wait::Real : detail::RoutineSlot::Wait::Game;
  const double now = real ? clock_.real_time : clock_.time;
  // Negative and non-finite waits become 0: due at once, yet left to the next ResumeDueRoutines
  // pass, because a pass already under way has gathered its list.
  slot.wake = now + (std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0);
  slot.wait_seq = next_seq_++;
  (real ? real_waits_ : game_waits_).insert({slot.wake, slot.wait_seq});
  wait_owner_[slot.wait_seq] = slot.id;
}

void Scheduler::WaitGame(detail::RoutineSlot& slot, double seconds) {
  WaitTimed(slot, false, seconds);
}
void Scheduler::WaitReal(detail::RoutineSlot& slot, double seconds) {
  WaitTimed(slot, true, seconds);
}

void Scheduler::WaitFrame(detail::RoutineSlot& slot) {
  if (slot.stopped) return;
  slot.wait = detail::RoutineSlot::Wait::Frame;
  slot.wait_seq = next_seq_++;
  frame_waits_.emplace_back(slot.wait_seq, clock_.frame);
  wait_owner_[slot.wait_seq] = slot.id;
}

void Scheduler::ResumeDueRoutines() {
  std::vector<std::uint64_t> due;  // wait seqs
  for (auto it = game_waits_.begin(); it != game_waits_.end() && clock_.Reached(it->due);)
    due.push_back((it++)->seq);
  for (auto it = real_waits_.begin(); it != real_waits_.end() && clock_.RealReached(it->due);)
    due.push_back((it++)->seq);
  std::size_t kept = 0;
  // Waits not yet due are packed towards the front in place; kept never passes the read position,
  // so no unread entry is overwritten.
  for (auto& fw : frame_waits_) {
    if (!wait_owner_.count(fw.first)) continue;  // stopped meanwhile
    // Strictly earlier: a wait begun in frame 10 resumes in frame 11 at the soonest, however late
    // in frame 10 this pass runs.
    if (fw.second < clock_.frame)
      due.push_back(fw.first);
    else
      frame_waits_[kept++] = fw;
  }
  frame_waits_.resize(kept);
  if (due.empty()) return;
  std::sort(due.begin(), due.end());  // the order the waits began
  for (std::uint64_t seq : due) {
    auto owner = wait_owner_.find(seq);
    if (owner == wait_owner_.end()) continue;  // stopped by a routine resumed before it
    auto slot_it = slots_.find(owner->second);
    if (slot_it == slots_.end()) continue;
    detail::RoutineSlot& slot = *slot_it->second;
    if (slot.wait_seq != seq) continue;
    // Has to come before Resume, which zeroes wait_seq; the queue entry could then no longer be
    // found and erased.
    Unqueue(slot);
    Resume(slot);
  }
}

}  // namespace engine
}  // namespace ts
