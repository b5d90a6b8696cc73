// SPDX-License-Identifier: MIT
#include "app/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "content/tables.h"

namespace ts::app {

// An existing path is judged by its type and then by its write permission, a missing one by the
// folder it would go into. The file is neither created nor truncated, so the answer holds only for
// the moment of the check. `error` is set only when the result is false.
bool CheckWritableFile(const std::string& path, std::string& error) {
  const std::string name = Escape(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = fmt::format("{} is a directory, not a file", name);
      return false;
    }
    // A pipe is written only with a reader at the other end: opening one without would wait
    // for ever. /dev/null and terminals are fine; other devices and sockets are no place for it.
    if (S_ISFIFO(st.st_mode)) {
      // With O_NONBLOCK a write-only open of a pipe fails at once when no reader has it open,
      // instead of blocking; the descriptor serves only as this probe.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        error = fmt::format("{} is a pipe with nothing reading it", name);
        return false;
      }
      ::close(fd);
    } else if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
      error = fmt::format("{} is not a regular file", name);
      return false;
    }
    if (::access(path.c_str(), W_OK) != 0) {
      error = fmt::format("{} cannot be written: {}", name, std::strerror(errno));
      return false;
    }
    return true;
  }
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // A bare name such as "run.json" has an empty parent path, which stat would reject, so it is
  // looked up in the working directory.
  if (dir.empty()) dir = ".";
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = fmt::format("{} cannot be written: its folder does not exist", name);
    return false;
  }
  // Making a new entry in a folder takes both write and search permission on it.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = fmt::format("{} cannot be written: {}", name, std::strerror(errno));
    return false;
  }
  return true;
}

bool CheckStorePath(const std::string& path, std::string& error) {
  struct stat st {};
  // A path that stat cannot find passes, since the store may not exist yet. stat follows links, so
  // a link to a regular file passes too.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = fmt::format("{} is not a regular file, so it cannot hold the store", Escape(path));
    return false;
  }
  return true;
}

bool UseDataFlag(std::string_view command, std::string_view dir) {
  std::error_code ec;
  // The error_code overload makes a failed lookup count as "not a directory" instead of throwing.
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
    UsageError(command, fmt::format("--data needs a directory, and {} is not one", Quote(dir)));
    return false;
  }
  content::SetDataDir(std::filesystem::path(dir));
  return true;
}

bool LoadDesignTablesOrExplain(std::string_view command) {
  std::vector<std::string> errors;
  if (content::UseTables(errors)) return true;
  for (const std::string& e : errors) fmt::print(stderr, "throttlestorm {}: {}\n", command, e);
  return false;
}

}  // namespace ts::app

namespace ts::app {

bool CheckMissionNumber(std::string_view command, std::string_view mode, int mission) {
  if (mode != "mission") return true;
  const std::size_t missions = content::Allmissions().size();
  const EnemySettings* e = content::Enemies();
  // A null enemy table counts as no lists, so every mission is then refused.
  const std::size_t lists = e ? e->EnemyGenerateList.size() : 0;
  // A mission needs an entry in both tables, so the shorter one sets the limit: with 12 missions
  // and 10 lists, mission 10 is refused and the message offers 0 to 9.
  const std::size_t both = std::min(missions, lists);
  if (mission >= 0 && static_cast<std::size_t>(mission) < both) return true;
  // Zero has its own message because `both - 1` is unsigned and would wrap round to a huge number.
  InputError(command, both == 0 ? fmt::format("--mission {}: the tables hold no missions", mission)
                                : fmt::format("--mission {}: no such mission; the tables hold "
                                              "missions 0 to {}",
                                              mission, both - 1));
  return false;
}

}  // namespace ts::app
