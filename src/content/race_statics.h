// SPDX-License-Identifier: MIT
// The class-level race values in one table: what each is at class set-up, whether a race start
// puts it back, and whether state hashes and reports carry it. Fixtures, the race scene, the
// state hash and the sim report all read this table, so a new value is declared once.
#pragma once

#include <span>
#include <type_traits>
#include <variant>

#include "platform/state_hash.h"

namespace ts::content {

// Who owns a value's life.
enum class StaticLife {
  Race,     // the race's own: back to its class set-up value whenever a race scene is built
  Process,  // a choice the menus or the player carry between races, or a count over them
};

struct RaceStatic {
  const char* owner;  // the class, as the report groups them
  const char* name;
  std::variant<bool*, int*, float*> field;
  double setup;  // the value at class set-up (booleans: 0 or 1)
  StaticLife life;
  bool hashed;    // part of every state hash
  bool reported;  // printed in the sim report's "statics"
};

// In report order.
std::span<const RaceStatic> RaceStatics();

// What a race start does: every Race value back to its class set-up value. The bike's creation
// and start then set what they set (Intronow, the control flags), as they always did.
void ResetRaceStartStatics();
// Every value as a fresh process has it (tests that stand in for a new process).
void ResetAllStatics();

void HashRaceStatics(StateHasher& h);

}  // namespace ts::content
