// SPDX-License-Identifier: MIT
// Small helpers for the command-line front ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ts::app {

// Exit code of a command-line mistake.
inline constexpr int kUsageError = 2;

// Limits that keep a mistyped number from asking for a run of days or all of memory.
inline constexpr double kMinFrameDt = 1e-4;          // seconds
inline constexpr double kMaxFrameDt = 1;             // seconds
inline constexpr double kMaxRecordedFrameDt = 3600;  // a script's 'frame' lines
inline constexpr long long kMaxFrames = 10'000'000;
inline constexpr double kMaxRunSeconds = 1e7;
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;

bool ParseDouble(std::string_view text, double& out);  // finite numbers only
bool ParseInt(std::string_view text, long long& out);
bool ParseUint64(std::string_view text, std::uint64_t& out);

// What a message may repeat of the user's input: a short prefix in single quotes, with
// control and non-ASCII bytes escaped, so a huge or binary argument stays one short line.
std::string Quote(std::string_view text, std::size_t max_chars = 48);
// The same without the quotes, for file names at the head of a message.
std::string Escape(std::string_view text, std::size_t max_chars = 160);

// Reads a script file of at most kMaxScriptBytes. False, with a one-line reason in `error`,
// for a directory, a device or pipe, an unreadable file or one that is too big.
bool ReadScriptFile(const std::string& path, std::string& out, std::string& error);

// Whether a file can be written at `path` (an existing writable file, or a new one in a
// writable directory), checked before a run so its result is not lost at the end.
bool CheckWritableFile(const std::string& path, std::string& error);

// Whether `path` can hold a store: anything but an existing directory, device or pipe.
bool CheckStorePath(const std::string& path, std::string& error);

// Prints "throttlestorm <command>: <message>" to standard error and returns kUsageError.
int UsageError(std::string_view command, std::string_view message);
// Prints "throttlestorm <command>: <message>" (no usage hint) and returns kUsageError.
int InputError(std::string_view command, std::string_view message);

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
int RunBench(const std::vector<std::string>& args);
int RunPlay(const std::vector<std::string>& args);
int RunBalance(const std::vector<std::string>& args);

}  // namespace ts::app
