// SPDX-License-Identifier: MIT
// The platform log: free-text diagnostic lines at information, warning or error level.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace ts {

enum class LogLevel { Info, Warning, Error };

void LogWrite(LogLevel level, std::string_view line);

namespace Log {
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  LogWrite(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  LogWrite(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  LogWrite(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}
}  // namespace Log

}  // namespace ts
