// SPDX-License-Identifier: MIT
// throttlestorm [play|sim|bench] ...: one binary for the game, headless races and benchmarks.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/cli.h"
#include "game/version.h"

namespace {

constexpr const char* kUsage = R"(usage: throttlestorm [COMMAND] [FLAGS]

commands:
  play    the game in a window (the default command)
  sim     a headless race driven by an input script, printing a JSON report
  balance every bike through every mission, the head-to-head and endless rides, as
          parallel sim runs, written up as balance.json and a page
  bench   performance scenarios, printing medians and ratios (a build tree's
          throttlestorm-bench; an installed game has none)

'throttlestorm COMMAND --help' describes each command's flags;
'throttlestorm --version' prints the version.
)";

// The benchmarks live in a program of their own beside the game's binary (so the game links no
// test server); `throttlestorm bench ...` runs it with the same flags, output and exit code.
int RunBenchProgram(const std::vector<std::string>& args) {
  std::error_code ec;
  // The link names the running binary itself, so its neighbour is found whatever the working
  // directory or PATH.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path bench = exe.parent_path() / "throttlestorm-bench";
  // `ec` has to be tested too: if the link cannot be read, `exe` is empty and `bench` becomes a
  // bare name, which would be looked up in the working directory.
  if (ec || access(bench.c_str(), X_OK) != 0) {
    fmt::print(stderr,
               "throttlestorm bench: the benchmarks are not installed with the game; run it from "
               "a build tree, where throttlestorm-bench is built beside it\n");
    return 1;
  }
  // execv takes an argument array that starts with the program's name and ends with a null
  // pointer. Its signature wants non-const pointers, though it does not change the strings. The
  // pointers borrow from `bench` and `args`, which both outlive the call.
  std::vector<char*> call{const_cast<char*>(bench.c_str())};
  for (const std::string& a : args) call.push_back(const_cast<char*>(a.c_str()));
  call.push_back(nullptr);
  // execv replaces the process without flushing stdio, so output still in the buffer would be
  // lost.
  std::fflush(stdout);
  // Returns only on failure; otherwise the benchmark program has taken over this process, and its
  // exit code is the one the caller sees.
  execv(bench.c_str(), call.data());
  fmt::print(stderr, "throttlestorm bench: cannot run {}: {}\n", bench.string(),
             std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only the first word is tested, so 'throttlestorm sim --help' goes on to RunSim with its flag.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    fmt::print("{}", kUsage);
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    fmt::print("{}\n", ts::app::VersionLine());
    return 0;
  }
  std::string command = "play";
  // A first word that starts with "--" belongs to the default command: 'throttlestorm --frames 5'
  // runs play with both words. Any other first word is the command and is removed, so the Run
  // functions get flags only. A word with a single dash, such as "-x", counts as a command and
  // ends as an unknown one.
  if (!args.empty() && args[0].rfind("--", 0) != 0) {
    command = args[0];
    args.erase(args.begin());
  }
  if (command == "play") return ts::app::RunPlay(args);
  if (command == "sim") return ts::app::RunSim(args);
  if (command == "bench") return RunBenchProgram(args);
  if (command == "balance") return ts::app::RunBalance(args);
  fmt::print(stderr, "throttlestorm: unknown command {} (try 'throttlestorm --help')\n",
             ts::app::Quote(command));
  return ts::app::kUsageError;
}
