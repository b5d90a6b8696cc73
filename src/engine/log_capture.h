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

}  // namespace ts::engine
