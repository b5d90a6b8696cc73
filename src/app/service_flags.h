// SPDX-License-Identifier: MIT
// The publisher services' stand-ins as `play` and `sim` plug them in: the calendar
// (`--now TIME`), the services file beside the progress file, how the device is registered with
// the push service (`--push`) and how the player answers the sign-in dialog (`--signin`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/race_flags.h"
#include "engine/engine.h"

namespace ts::app {

struct ServiceFlags {
  std::optional<std::string> now;   // ISO 8601 with "Z" or an offset
  std::string push = "registered";  // registered | unregistered | failing
  std::string signin;               // accept | decline; empty: the dialog waits for the player
};

extern const char* const kServiceFlagsUsage;

FlagParse ParseServiceFlag(const std::vector<std::string>& args, std::size_t& i,
                           ServiceFlags& flags, std::string& error);

// The flags `play` and `sim` share: a race flag, else a service flag.
inline FlagParse ParseSharedFlag(const std::vector<std::string>& args, std::size_t& i,
                                 RaceFlags& race, ServiceFlags& services, std::string& error) {
  FlagParse parsed = ParseRaceFlag(args, i, race, error);
  return parsed == FlagParse::NotMine ? ParseServiceFlag(args, i, services, error) : parsed;
}

// Sets the calendar (the flag's date, else the machine's in a window and a fixed date headless),
// opens the services file of `progress_path` (kept in memory without one), the registration, the
// sign-in answer, and the play-games entry's achievements and leaderboard from the tables.
void PlugServiceStandIns(engine::Engine& game, const ServiceFlags& flags,
                         const std::optional<std::string>& progress_path, bool window);

}  // namespace ts::app
