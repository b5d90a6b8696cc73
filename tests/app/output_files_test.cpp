// SPDX-License-Identifier: MIT
// Files the command line names for the game to write: a write that fails part-way (a full
// disk, a file-size limit) is one line and exit code 1, and a pipe with nothing reading it is
// refused at once (exit 2) instead of waiting for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

// Lines of `err` that are not information.
std::vector<std::string> Complaints(const std::string& err) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < err.size()) {
    const std::size_t end = err.find('\n', at);
    const std::string line = err.substr(at, end == std::string::npos ? end : end - at);
    if (!line.empty() && line.rfind("[info]", 0) != 0) out.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// The binary run with files limited to `max_bytes`, as on a disk that fills up: writes past it
// fail with "File too large" instead of the signal that would end the process.
BinaryRun RunLimited(const std::vector<std::string>& args, rlim_t max_bytes) {
  const fs::path err = ScratchDir() / "limited.err";
  std::vector<std::string> all = {TS_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  BinaryRun run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    for (const std::string& e : kOffscreen) ::putenv(const_cast<char*>(e.c_str()));
    // Standard error is open already; the limit holds for what is opened and written after.
    const rlimit limit{max_bytes, max_bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(OutputFiles, ARecordingThatCannotBeWrittenToTheEndIsOneLineAndExitCodeOne) {
  const std::string record = (ScratchDir() / "cut.rec").string();
  const std::string store = (ScratchDir() / "cut.db").string();
  fs::remove(record);
  fs::remove(store);
  // The store is made first, below the limit, and no log file is kept: only the recording grows
  // past the limit within the run.
  ASSERT_EQ(RunBinary({"sim", "--quiet", "--seconds", "1", "--store", store}).code, 0);
  const BinaryRun play = RunLimited({"play", "--store", store, "--log", "-", "--autopilot",
                                     "--frames", "600", "--record", record},
                                    16384);
  EXPECT_EQ(play.code, 1) << play.err;
  const auto said = Complaints(play.err);
  ASSERT_EQ(said.size(), 1u) << play.err;
  EXPECT_NE(said[0].find("--record: writing " + record + " failed (File too large)"),
            std::string::npos)
      << said[0];
  EXPECT_LE(fs::file_size(record), 16384u);
  EXPECT_GT(fs::file_size(record), 8192u) << "it failed part-way, not at the start";
}

TEST(OutputFiles, AFullDiskForTheRecordingOrTheReportIsOneLineAndExitCodeOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const BinaryRun play = RunBinary({"play", "--store", (ScratchDir() / "full.db").string(),
                                    "--frames", "5", "--record", "/dev/full"},
                                   kOffscreen);
  EXPECT_EQ(play.code, 1) << play.err;
  EXPECT_EQ(Complaints(play.err),
            std::vector<std::string>{"throttlestorm play: --record: writing /dev/full failed (No "
                                     "space left on device); the recording stops there"});
  const BinaryRun sim = RunBinary({"sim", "--quiet", "--seconds", "1", "--report", "/dev/full"});
  EXPECT_EQ(sim.code, 1) << sim.err;
  EXPECT_EQ(Complaints(sim.err),
            std::vector<std::string>{"throttlestorm sim: cannot write the report to /dev/full"});
}

TEST(OutputFiles, APipeWithNothingReadingItIsRefusedAtOnce) {
  const fs::path pipe = ScratchDir() / "nobody.pipe";
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string store = (ScratchDir() / "pipe.db").string();
  const std::vector<std::vector<std::string>> runs = {
      {"play", "--store", store, "--frames", "2", "--record", pipe.string()},
      {"play", "--store", store, "--frames", "2", "--screenshot", pipe.string()},
      {"sim", "--quiet", "--seconds", "1", "--report", pipe.string()},
      {"sim", "--quiet", "--seconds", "1", "--log", pipe.string()},
  };
  for (const auto& args : runs) {
    const BinaryRun run = RunBinary(args, kOffscreen);
    EXPECT_EQ(run.code, 2) << args[5] << ": " << run.err;
    const auto said = Complaints(run.err);
    ASSERT_EQ(said.size(), 1u) << run.err;
    EXPECT_NE(said[0].find(pipe.string() + " is a pipe with nothing reading it"), std::string::npos)
        << said[0];
  }
  fs::remove(pipe);
}

}  // namespace
}  // namespace ts::testing
