// SPDX-License-Identifier: MIT
#include "game/version.h"

#include "ts_git_commit.h"

namespace ts::game {

// Hands out the build's version and commit macros and joins them into one line, omitting an empty
// commit.
const char* Version() {
  return TS_VERSION;
}

const char* GitCommit() {
  return TS_GIT_COMMIT;
}

std::string VersionLine() {
  std::string line = std::string("Throttlestorm ") + Version();
  if (*GitCommit()) line += std::string(" (git ") + GitCommit() + ")";
  return line;
}

}  // namespace ts::game
