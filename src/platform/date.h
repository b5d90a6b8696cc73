// SPDX-License-Identifier: MIT
// Calendar dates for the game: one clock for the whole run, in universal time, with the device's
// local offset beside it. The clock starts at a date the run is given (the machine's in a window,
// `--now` in a headless run, a test's choice) and advances with run time, so a headless run
// repeats exactly and a test can move days ahead by stepping frames.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ts::Date {

using Seconds = std::chrono::sys_seconds;

// Universal time now.
Seconds Now();
// Local time minus universal time.
std::chrono::minutes LocalOffset();

// Local time with its offset, ISO 8601: "2026-01-03T10:00:00+01:00". Parsed back exactly.
std::string LocalIso(Seconds t);
// Any ISO 8601 date and time with "Z" or an offset; nothing when it does not parse in full.
std::optional<Seconds> ParseIso(std::string_view text);

// Universal time in the long English form "Saturday, 03 January 2026 09:00:00"
// ("%A, %d %B %Y %H:%M:%S", C locale); and back, nothing unless all of it parses.
std::string UniversalFull(Seconds t);
std::optional<Seconds> ParseUniversalFull(std::string_view text);

}  // namespace ts::Date
