// SPDX-License-Identifier: MIT
// Delayed calls by name and waiting routines, both on the game clock.
//
// Pending delayed calls sit in one ordered set keyed by (due time, schedule order), so
// scheduling and cancelling cost O(log n) and a frame with nothing due costs one comparison.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace ts::engine {

struct Clock;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();

  // Delayed calls ---------------------------------------------------------------------------
  void Invoke(Component& c, std::string_view name, double delay, double interval);
  void CancelInvoke(Component& c, std::string_view name);
  void CancelInvokes(Component& c);
  bool IsInvoking(const Component& c, std::string_view name) const;
  bool IsInvoking(const Component& c) const;
  std::size_t PendingInvokes() const { return invokes_.size(); }
  // Runs every call due at the current game time, in schedule order.
  void RunDueInvokes();

  // Routines --------------------------------------------------------------------------------
  RoutineId Start(Component& c, Routine r);
  void Stop(Component& c, RoutineId id);
  void StopRoutines(Component& c);
  std::size_t RunningRoutines() const { return slots_.size(); }
  // Resumes every routine whose wait has ended, in the order the waits began.
  void ResumeDueRoutines();

  // Drops everything the component has pending (it is being destroyed).
  void Forget(Component& c);

  // Used by the awaiters.
  void WaitGame(detail::RoutineSlot& slot, double seconds);
  void WaitReal(detail::RoutineSlot& slot, double seconds);
  void WaitFrame(detail::RoutineSlot& slot);

 private:
  struct InvokeKey {
    double due;
    std::uint64_t seq;
    bool operator<(const InvokeKey& o) const {
      return due < o.due || (due == o.due && seq < o.seq);
    }
  };
  struct InvokeEntry {
    Component* owner;
    std::string name;
    double interval;  // < 0: once
    double due;
  };

  void DropInvoke(std::uint64_t seq);
  void ScheduleInvoke(Component& c, std::string name, double due, double interval);
  void Resume(detail::RoutineSlot& slot);
  void WaitTimed(detail::RoutineSlot& slot, bool real, double seconds);
  void Release(std::uint64_t id);
  void Unqueue(detail::RoutineSlot& slot);

  const Clock& clock_;
  std::uint64_t next_seq_ = 1;

  std::set<InvokeKey> invokes_;
  std::unordered_map<std::uint64_t, InvokeEntry> invoke_entries_;  // by seq
  std::unordered_map<const Component*, std::vector<std::uint64_t>> invokes_by_owner_;

  std::unordered_map<std::uint64_t, detail::RoutineSlot*> slots_;  // by routine id
  std::unordered_map<const Component*, std::vector<std::uint64_t>> routines_by_owner_;
  std::set<InvokeKey> game_waits_;  // (wake, seq) -> slot via wait_owner_
  std::set<InvokeKey> real_waits_;
  std::vector<std::pair<std::uint64_t, std::int64_t>> frame_waits_;  // (seq, frame it began)
  std::unordered_map<std::uint64_t, std::uint64_t> wait_owner_;      // wait seq -> routine id
};

}  // namespace ts::engine
