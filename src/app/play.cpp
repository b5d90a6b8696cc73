// throttlestorm play: the game in a window.
#include <cstdio>

#include <fmt/format.h>

#include "app/cli.h"

namespace ts::app {

int RunPlay(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      fmt::print("usage: throttlestorm play [--windowed|--fullscreen] [--store PATH]\n");
      return 0;
    }
  }
  fmt::print(stderr,
             "throttlestorm play: this build has no game window yet; run a headless race with "
             "'throttlestorm sim --seconds 10'\n");
  return 1;
}

}  // namespace ts::app
