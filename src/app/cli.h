// Small helpers for the command-line front ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ts::app {

// Exit code of a command-line mistake.
inline constexpr int kUsageError = 2;

bool ParseDouble(std::string_view text, double& out);  // finite numbers only
bool ParseInt(std::string_view text, long long& out);
bool ParseUint64(std::string_view text, std::uint64_t& out);

// Prints "throttlestorm <command>: <message>" to standard error and returns kUsageError.
int UsageError(std::string_view command, std::string_view message);

// Exit code when the game cannot start: its designer tables are missing or unusable.
inline constexpr int kDataError = 1;

// `--data DIR`: where the designer tables are read from. Prints a usage error and returns false
// when DIR is not a directory.
bool UseDataFlag(std::string_view command, std::string_view dir);
// Loads the designer tables before anything is built. On failure prints one line per problem
// (file, entry and field) and returns false: the game refuses to start rather than guess.
bool LoadDesignTablesOrExplain(std::string_view command);

int RunSim(const std::vector<std::string>& args);
int RunBench(const std::vector<std::string>& args);
int RunPlay(const std::vector<std::string>& args);

}  // namespace ts::app
