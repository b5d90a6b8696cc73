// SPDX-License-Identifier: MIT
// The game's version, and the commit a build from a checkout was made from: shown by
// `--version` and written into reports and logs so a bug report says what it came from.
#pragma once

#include <string>

namespace ts::game {

// "0.3.0": the version in the top CMakeLists.txt.
const char* Version();
// The git commit of the checkout the binary was built from ("0123abcd4567", with "-modified"
// when the checkout had changes); empty for a build from a release tarball.
const char* GitCommit();
// "Throttlestorm 0.3.0", followed by " (git 0123abcd4567)" when the commit is known.
std::string VersionLine();

}  // namespace ts::game
