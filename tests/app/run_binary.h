// SPDX-License-Identifier: MIT
// Runs the throttlestorm binary with exact arguments (no shell) and collects what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Starts the binary as a child process, waits for it and returns its exit code with everything it
// wrote. Arguments go straight to posix_spawn as a list, so spaces and quotes in them need no
// escaping. Standard output and standard error pass through two files in a folder named after this
// process's id and are read back once the child has ended. Each run truncates the same two files,
// so runs within one process must follow one another.
extern char** environ;

namespace ts::testing {

struct BinaryRun {
  int code = -1;  // exit code; -1 when a signal ended it
  std::string out, err;
};

inline std::filesystem::path ScratchDir() {
  auto dir = std::filesystem::temp_directory_path() / ("ts-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// `env` entries ("NAME=value") take the place of the same names in the run's environment.
inline BinaryRun RunBinary(const std::vector<std::string>& args,
                           const std::vector<std::string>& env = {}) {
  const auto dir = ScratchDir();
  const std::string out = (dir / "run.out").string(), err = (dir / "run.err").string();
  std::vector<std::string> all = {TS_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers borrow the strings in `all`, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs(env.begin(), env.end());
  // The '=' stays in the compared name; an entry without one gives an empty name, as npos + 1
  // wraps to 0.
  auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (std::none_of(env.begin(), env.end(),
                     [&](const std::string& own) { return named(own) == named(entry); }))
      envs.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A child that reads standard input gets end of file at once and cannot wait on a terminal.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  BinaryRun run;
  // When the spawn fails there is no child to wait for, and code keeps its -1.
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

inline std::string WriteScratch(const std::string& name, const std::string& text) {
  const auto p = ScratchDir() / name;
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

}  // namespace ts::testing
