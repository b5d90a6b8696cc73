// SPDX-License-Identifier: MIT
// The flags of the publisher services' stand-ins: the calendar (`--now TIME`), how the device
// is registered with the push service (`--push`) and how the player answers the sign-in dialog
// (`--signin`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/race_flags.h"
#include "game/game.h"

namespace ts::app {

using ServiceFlags = game::ServiceOptions;

extern const char* const kServiceFlagsUsage;

FlagParse ParseServiceFlag(const std::vector<std::string>& args, std::size_t& i,
                           ServiceFlags& flags, std::string& error);

// The flags `play` and `sim` share: a race flag, else a service flag.
inline FlagParse ParseSharedFlag(const std::vector<std::string>& args, std::size_t& i,
                                 RaceFlags& race, ServiceFlags& services, std::string& error) {
  FlagParse parsed = ParseRaceFlag(args, i, race, error);
  return parsed == FlagParse::NotMine ? ParseServiceFlag(args, i, services, error) : parsed;
}

}  // namespace ts::app
