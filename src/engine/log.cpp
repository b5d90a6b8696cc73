// SPDX-License-Identifier: MIT
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/log_capture.h"
#include "platform/log.h"

namespace ts {

namespace {
std::shared_ptr<spdlog::logger>& Logger() {
  // Diagnostics go to standard error so a report on standard output stays clean JSON.
  static std::shared_ptr<spdlog::logger> logger = [] {
    // Registers the logger under its name, which spdlog allows only once; the static around it
    // makes this run a single time, on first use.
    auto l = spdlog::stderr_color_mt("throttlestorm");
    l->set_pattern("[%l] %v");
    return l;
  }();
  return logger;
}
// The innermost live capture. Each LogCapture remembers the one before it, which forms a stack.
engine::LogCapture* g_capture = nullptr;
LogLevel g_min_level = LogLevel::Info;
}  // namespace

void LogWrite(LogLevel level, std::string_view line) {
  // The text is copied, since the view may not outlive this call.
  if (g_capture) g_capture->lines.push_back({level, std::string(line)});
  // Depends on the LogLevel values rising with severity.
  if (static_cast<int>(level) < static_cast<int>(g_min_level)) return;
  switch (level) {
    case LogLevel::Info:
      // The line is passed as an argument and not as the format, so braces in it are printed as
      // they stand.
      Logger()->info("{}", line);
      break;
    case LogLevel::Warning:
      Logger()->warn("{}", line);
      break;
    case LogLevel::Error:
      Logger()->error("{}", line);
      break;
  }
}

namespace engine {
LogCapture::LogCapture() : previous_(g_capture) {
  g_capture = this;
}
LogCapture::~LogCapture() {
  // Captures must end in the reverse order of their creation, or this would restore the wrong one.
  g_capture = previous_;
}
bool LogCapture::Contains(LogLevel level, std::string_view part) const {
  for (auto& l : lines)
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}
void SetMinimumLogLevel(LogLevel level) {
  g_min_level = level;
}
bool AddLogFile(const std::string& path, std::string_view first_line, std::string& error) {
  try {
    // Opening fails by throwing, before the logger is touched, so the catch below has nothing to
    // undo.
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, /*truncate=*/true);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    file->log(
        spdlog::details::log_msg(Logger()->name(), spdlog::level::info,
                                 spdlog::string_view_t(first_line.data(), first_line.size())));
    // This line bypassed the logger, so the flush_on rule set below does not cover it.
    file->flush();
    // Each line is flushed, so the file holds everything up to a crash.
    Logger()->sinks().push_back(std::move(file));
    Logger()->flush_on(spdlog::level::info);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    error = e.what();
    return false;
  }
}
}  // namespace engine

}  // namespace ts
