// SPDX-License-Identifier: MIT
// The run's calendar clock behind platform/date.h: a start date at run time 0 and the local
// offset. Headless runs start at a fixed date so they repeat; a window run sets the machine's.
#pragma once

#include <chrono>

#include "engine/engine.h"
#include "platform/date.h"

namespace ts::engine {

class DateClock : public GameState {
 public:
  // 2026-01-01 10:00:00 universal time, offset 0: what a headless run sees unless told.
  static constexpr Date::Seconds kDefaultStart{std::chrono::seconds{1767261600}};

  // The date at run time 0, and the local offset.
  void Set(Date::Seconds start, std::chrono::minutes offset) {
    start_ = start;
    offset_ = offset;
  }
  // Run time 0 is now on the machine's clock, in its time zone.
  void SetFromMachine();
  Date::Seconds start() const { return start_; }
  std::chrono::minutes offset() const { return offset_; }

 private:
  Date::Seconds start_ = kDefaultStart;
  std::chrono::minutes offset_{0};
};

// "2026-01-03T10:00:00+01:00" (or "Z"): the start date and the offset it was written with.
bool ParseNowFlag(std::string_view text, Date::Seconds& start, std::chrono::minutes& offset);

}  // namespace ts::engine
