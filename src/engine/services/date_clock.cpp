// SPDX-License-Identifier: MIT
#include "engine/services/date_clock.h"

#include <ctime>
#include <locale>
#include <sstream>

#include <date/date.h>

namespace ts {

namespace {

// Gives the run a calendar by adding the engine's running seconds to the start date held in
// DateClock, and turns dates into text and back. Now yields universal time, and LocalIso applies
// the stored offset only when writing. ParseIso and ParseNowFlag share ParseIsoParts, which splits
// the text into a 19-character date and an offset tail. Each stream is set to the classic locale,
// so names and digits do not follow the machine's settings.
engine::DateClock& Clock() {
  return engine::Engine::Get().state<engine::DateClock>();
}

// Reads "+hh:mm", "-hh:mm", "+hhmm" or "Z" at `pos`; the rest of the text must be empty.
bool ReadOffset(std::string_view s, std::chrono::minutes& out) {
  if (s == "Z" || s == "z") {
    out = std::chrono::minutes{0};
    return true;
  }
  if (s.size() != 6 && s.size() != 5) return false;
  if (s[0] != '+' && s[0] != '-') return false;
  auto digit = [&](std::size_t i) { return s[i] >= '0' && s[i] <= '9'; };
  // Index of the first minute digit: 4 in "+01:30", after the colon, and 3 in "+0130".
  std::size_t m = s.size() == 6 ? 4 : 3;
  if (!digit(1) || !digit(2) || !digit(m) || !digit(m + 1)) return false;
  if (s.size() == 6 && s[3] != ':') return false;
  int h = (s[1] - '0') * 10 + (s[2] - '0');
  int mi = (s[m] - '0') * 10 + (s[m + 1] - '0');
  if (h > 18 || mi > 59) return false;
  out = std::chrono::minutes{(s[0] == '-' ? -1 : 1) * (h * 60 + mi)};
  return true;
}

// "YYYY-MM-DDTHH:MM:SS" then an offset.
bool ParseIsoParts(std::string_view text, Date::Seconds& utc, std::chrono::minutes& offset) {
  // 19 characters of date and time plus at least one of offset, so substr(19) below stays in
  // range.
  if (text.size() < 20) return false;
  std::istringstream in{std::string(text.substr(0, 19))};
  in.imbue(std::locale::classic());
  date::local_seconds local;
  in >> date::parse("%Y-%m-%dT%H:%M:%S", local);
  // The end must follow at once, so a date that parses with characters left over is refused.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
  if (!ReadOffset(text.substr(19), offset)) return false;
  // Offsets count east of universal time, hence the subtraction: 10:00:00+01:00 becomes 09:00:00.
  utc = Date::Seconds{local.time_since_epoch()} - offset;
  return true;
}

}  // namespace

namespace engine {

void DateClock::SetFromMachine() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  start_ = Date::Seconds{std::chrono::seconds{now}};
  offset_ = std::chrono::minutes{local.tm_gmtoff / 60};
}

bool ParseNowFlag(std::string_view text, Date::Seconds& start, std::chrono::minutes& offset) {
  return ParseIsoParts(text, start, offset);
}

}  // namespace engine

namespace Date {

Seconds Now() {
  engine::Engine& e = engine::Engine::Get();
  // The cast drops the fraction, so the date moves in whole seconds: 59.9 gives 59.
  const auto run = std::chrono::seconds{static_cast<long long>(e.clock().real_time)};
  return Clock().start() + run;
}

std::chrono::minutes LocalOffset() {
  return Clock().offset();
}

std::string LocalIso(Seconds t) {
  const std::chrono::minutes off = LocalOffset();
  const date::local_seconds local{(t + off).time_since_epoch()};
  // The sign is written separately, so the digits come from the magnitude: -90 gives "-01:30".
  const long long m = off.count() < 0 ? -off.count() : off.count();
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << date::format("%Y-%m-%dT%H:%M:%S", local) << (off.count() < 0 ? '-' : '+')
      << static_cast<char>('0' + m / 600) << static_cast<char>('0' + (m / 60) % 10) << ':'
      << static_cast<char>('0' + (m % 60) / 10) << static_cast<char>('0' + m % 10);
  return out.str();
}

std::optional<Seconds> ParseIso(std::string_view text) {
  Seconds utc;
  std::chrono::minutes offset;
  if (!ParseIsoParts(text, utc, offset)) return std::nullopt;
  return utc;
}

std::string UniversalFull(Seconds t) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << date::format("%A, %d %B %Y %H:%M:%S", t);
  return out.str();
}

std::optional<Seconds> ParseUniversalFull(std::string_view text) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  Seconds t;
  in >> date::parse("%A, %d %B %Y %H:%M:%S", t);
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  // The weekday must agree with the date; date::parse only checks that it is a name.
  if (UniversalFull(t) != text) return std::nullopt;
  return t;
}

}  // namespace Date
}  // namespace ts
