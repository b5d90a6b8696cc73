// throttlestorm [play|sim|bench] ...: one binary for the game, headless races and benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/cli.h"

namespace {

constexpr const char* kUsage = R"(usage: throttlestorm [COMMAND] [FLAGS]

commands:
  play    the game in a window (the default command)
  sim     a headless race driven by an input script, printing a JSON report
  bench   performance scenarios, printing medians and ratios

'throttlestorm COMMAND --help' describes each command's flags.
)";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only the first word is tested, so 'sim --help' goes on to RunSim with its flag.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    fmt::print("{}", kUsage);
    return 0;
  }
  std::string command = "play";
  // A leading "--" word is a flag for the default command and stays in the list: '--network off'
  // runs play with both words. Otherwise the word is removed, so the command sees only its own
  // arguments. A single-dash word other than '-h' counts as a command and ends as unknown.
  if (!args.empty() && args[0].rfind("--", 0) != 0) {
    command = args[0];
    args.erase(args.begin());
  }
  if (command == "play") return ts::app::RunPlay(args);
  if (command == "sim") return ts::app::RunSim(args);
  if (command == "bench") return ts::app::RunBench(args);
  fmt::print(stderr, "throttlestorm: unknown command {} (try 'throttlestorm --help')\n",
             ts::app::Quote(command));
  return ts::app::kUsageError;
}
