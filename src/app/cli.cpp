#include "app/cli.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "content/design_tables.h"

namespace ts::app {

bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(std::string_view text, long long& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

bool ParseUint64(std::string_view text, std::uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

int UsageError(std::string_view command, std::string_view message) {
  fmt::print(stderr, "throttlestorm {}: {} (see 'throttlestorm {} --help')\n", command, message,
             command);
  return kUsageError;
}

bool UseDataFlag(std::string_view command, std::string_view dir) {
  std::error_code ec;
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
    UsageError(command, fmt::format("--data needs a directory, and '{}' is not one", dir));
    return false;
  }
  content::SetDataDir(std::filesystem::path(dir));
  return true;
}

bool LoadDesignTablesOrExplain(std::string_view command) {
  std::vector<std::string> errors;
  if (content::UseDesignTables(errors)) return true;
  for (const std::string& e : errors) fmt::print(stderr, "throttlestorm {}: {}\n", command, e);
  return false;
}

}  // namespace ts::app
