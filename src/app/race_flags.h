// SPDX-License-Identifier: MIT
// The race flags `play` and `sim` share, parsed by one set of rules, and the way a recorded
// script carries them in its header.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/race_setup.h"

namespace ts::game {
struct InputScript;
}

namespace ts::app {

struct RaceFlags {
  std::string mode = "endless";  // endless | mission | versus | bikemodel
  int mission = 0;
  int bike = 1;  // 1..15
  bool night = false;
  bool two_way = false;
  std::uint64_t seed = 1;
  std::vector<game::RaceOptions::Placed> place;
  bool autopilot = false;
  bool unhurt = false;
  bool no_traffic = false;
  bool no_enemies = false;
  int weapon = -1;  // --weapon: the player's gun (a WeaponKind), -1 for the bike's own
  std::string control = "simple";  // --control: the test track's bike model, simple | touch
  std::string gearbox = "auto";    // --gearbox: its gearbox, auto | manual
  // "on", "off", or empty for the command's own default (sim: off, play: the network
  // interfaces). Not part of a recording: a replay never depends on the network.
  std::string network;
  // `--publisher-base URL`: where the remote configuration is read from (checked once the data
  // folder is known); not part of a recording either.
  std::optional<std::string> publisher_base;
  // The flags that were given (by name, "--seed"), so a script header fills in only the rest.
  std::set<std::string> given;

  void ApplyTo(game::RaceOptions& opt) const;
  // The flags as command-line words, for a recording's header.
  std::vector<std::string> Words() const;
};

// The tags `--place` accepts.
const std::vector<std::string_view>& PlaceTags();

enum class FlagParse { NotMine, Taken, Bad };

// Parses the race flag at args[i] (and its value, advancing i). Bad sets `error` to a
// one-line reason.
FlagParse ParseRaceFlag(const std::vector<std::string>& args, std::size_t& i, RaceFlags& flags,
                        std::string& error);

// The flags of `header` where `flags` did not give them.
void FillFromHeader(RaceFlags& flags, const RaceFlags& header);

// The usage lines for the shared flags.
extern const char* const kRaceFlagsUsage;

// Reads and parses the script at `path`; its header's flags fill in those `flags` lacks.
// False with a one-line reason ("file:line: ...") in `error`.
bool LoadInputScript(const std::string& path, game::InputScript& script, RaceFlags& flags,
                     std::string& error);

}  // namespace ts::app
