// SPDX-License-Identifier: MIT
#include "app/version.h"

#include "ts_git_commit.h"

namespace ts::app {

const char* Version() {
  return TS_VERSION;
}

const char* GitCommit() {
  return TS_GIT_COMMIT;
}

std::string VersionLine() {
  std::string line = std::string("Throttlestorm ") + Version();
  // GitCommit() must not be null, since its first character is read; an empty string leaves the
  // git suffix off.
  if (*GitCommit()) line += std::string(" (git ") + GitCommit() + ")";
  return line;
}

}  // namespace ts::app
