// SPDX-License-Identifier: MIT
// Small helpers for the command-line front ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/text.h"

namespace ts::app {

// The front ends parse and quote with the running game's own helpers (game/text.h), and name
// its race set-up, scripts and report without a prefix.
using namespace ::ts::game;

// Whether a file can be written at `path` (an existing writable file, or a new one in a
// writable directory), checked before a run so its result is not lost at the end.
bool CheckWritableFile(const std::string& path, std::string& error);

// Whether `path` can hold a store: anything but an existing directory, device or pipe.
bool CheckStorePath(const std::string& path, std::string& error);

// Exit code when the game cannot start: its designer tables are missing or unusable.
inline constexpr int kDataError = 1;

// `--data DIR`: where the designer tables are read from. Prints a usage error and returns false
// when DIR is not a directory.
bool UseDataFlag(std::string_view command, std::string_view dir);
// Loads the designer tables before anything is built. On failure prints one line per problem
// (file, entry and field) and returns false: the game refuses to start rather than guess.
bool LoadDesignTablesOrExplain(std::string_view command);

// A mission race needs its mission in both mission tables (the mission list and the enemy
// generation list). False, after one line naming the number and the missions there are,
// when `mode` is "mission" and the loaded tables have no such mission.
bool CheckMissionNumber(std::string_view command, std::string_view mode, int mission);

int RunSim(const std::vector<std::string>& args);
int RunPlay(const std::vector<std::string>& args);
int RunBalance(const std::vector<std::string>& args);

}  // namespace ts::app
