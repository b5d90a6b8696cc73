// SPDX-License-Identifier: MIT
#include "app/log_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/cli.h"
#include "game/version.h"
#include "engine/log_capture.h"
#include "platform/files.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace ts::app {

std::string DefaultLogPath() {
  constexpr const char* kTail = "throttlestorm/throttlestorm.log";
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
    return fmt::format("{}/{}", xdg, kTail);
  if (const char* home = std::getenv("HOME"); home && *home)
    return fmt::format("{}/.local/state/{}", home, kTail);
  // With neither variable usable, the log goes under the working directory.
  return fmt::format("./{}", kTail);
}

void RotateLogFiles(const std::string& path, int keep) {
  std::error_code ec;
  // Goes from the oldest name to the newest, so each file is moved on before another takes its
  // name. With `keep` 3, `path`.1 replaces `path`.2 and then `path` becomes `path`.1; the other
  // way round, the newest log would overwrite `path`.1 first. A `keep` of 1 or less moves nothing.
  for (int n = keep - 1; n >= 1; --n) {
    const std::string from = n == 1 ? path : fmt::format("{}.{}", path, n - 1);
    // Only files move: a directory or pipe of that name is left for the open to report.
    if (fs::is_regular_file(from, ec)) fs::rename(from, fmt::format("{}.{}", path, n), ec);
  }
}

bool CheckLogFlag(std::string_view command, const std::string& value) {
  if (value.empty()) {
    UsageError(command, "--log needs a file or '-'");
    return false;
  }
  if (value == "-") return true;
  if (std::string e; !CheckWritableFile(value, e)) {
    InputError(command, "--log: " + e);
    return false;
  }
  return true;
}

void StartRunLog(std::string_view command, const std::optional<std::string>& flag,
                 bool use_default) {
  std::string path;
  if (flag) {
    if (*flag == "-") return;
    path = *flag;
  } else if (use_default) {
    path = DefaultLogPath();
    std::error_code ec;
    // An error here is not reported: if the folder is still missing, opening the log below fails
    // and gives the warning.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Only the default log is rotated; a file named by --log is not moved aside.
    RotateLogFiles(path);
  }
  // Still empty when there is neither a --log value nor a default, so no file is added.
  if (path.empty()) return;
  // Opening a pipe for writing would wait for a reader; a directory or device is no log file.
  if (std::string why = Files::RefusedForReplacing(path); !why.empty() && !flag) {
    // Reached only for the default path. A --log value is held to CheckLogFlag's rules instead,
    // which let through a character device or a pipe that has a reader.
    Log::Warning("{}: no log file ({} {}); logging to standard error only", command, path, why);
    return;
  }
  if (std::string error; !engine::AddLogFile(path, VersionLine(), error))
    Log::Warning("{}: no log file ({}); logging to standard error only", command, error);
}

}  // namespace ts::app
