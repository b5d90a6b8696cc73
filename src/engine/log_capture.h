// SPDX-License-Identifier: MIT
// Collects log lines while alive (tests), and sets how chatty the log is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace ts::engine {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool Contains(LogLevel level, std::string_view part) const;
  std::vector<Line> lines;

 private:
  LogCapture* previous_;
};

// Lines below `level` are not printed (they are still captured).
void SetMinimumLogLevel(LogLevel level);

// From now on every printed line also goes to the file at `path` (created or emptied, and
// opened by `first_line`, which standard error does not get), with the wall-clock time in front,
// so a player can attach it to a bug report. False, with the reason in `error`, when the file
// cannot be opened; the log then goes on to standard error alone.
bool AddLogFile(const std::string& path, std::string_view first_line, std::string& error);

}  // namespace ts::engine
