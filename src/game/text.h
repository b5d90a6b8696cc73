// SPDX-License-Identifier: MIT
// Numbers and words read from outside (flags, scripts), how a message repeats them, and how
// a command refuses them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ts::game {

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

// Prints "throttlestorm <command>: <message>" to standard error and returns kUsageError.
int UsageError(std::string_view command, std::string_view message);
// Prints "throttlestorm <command>: <message>" (no usage hint) and returns kUsageError.
int InputError(std::string_view command, std::string_view message);

}  // namespace ts::game
