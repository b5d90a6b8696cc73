// SPDX-License-Identifier: MIT
// `--store` as the commands take it: a path that cannot hold progress is refused before
// anything runs, and a run on a store that cannot be written says how many writes were lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int code;
  std::string out;
  std::string err;
};

class StoreFlag : public ::testing::Test {
 protected:
  StoreFlag() { fs::create_directories(dir_ / "logs"); }
  // `prefix` runs the binary under another command (another user, ...).
  Ran Throttlestorm(const std::string& args, const std::string& prefix = "") {
    std::string out = (dir_ / "logs" / "out").string(), err = (dir_ / "logs" / "err").string();
    std::string cmd = prefix + std::string(TS_BINARY) + " " + args + " >" + out + " 2>" + err;
    int status = std::system(cmd.c_str());
    auto slurp = [](const std::string& p) {
      std::ifstream in(p);
      return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  }
  ts::testing::ScratchDir scratch_{"ts-store-flag"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(StoreFlag, ADirectoryIsRefusedWithOneLineAndLeftAlone) {
  const fs::path saves = dir_ / "saves";
  fs::create_directories(saves);
  std::ofstream(saves / "keep.txt") << "mine";
  for (const char* command : {"sim --seconds 1 --quiet", "play --frames 1"}) {
    Ran r = Throttlestorm(std::string(command) + " --store " + saves.string());
    EXPECT_EQ(r.code, 2) << command;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << command << ": " << r.err;
    EXPECT_NE(r.err.find(saves.string()), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << command << ": nothing ran";
  }
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"logs", "saves"})) << "nothing moved aside";
  std::ifstream in(saves / "keep.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "mine");
}

// A script's "store" lines fill sim's in-memory store; given a progress file, the script is
// refused at its first store line and the file keeps every value it held.
TEST_F(StoreFlag, AScriptsStoreLinesAreRefusedOnAProgressFile) {
  const std::string store = (dir_ / "progress.db").string();
  Ran first = Throttlestorm("sim --seconds 1 --quiet --store " + store);
  ASSERT_EQ(first.code, 0) << first.err;
  const auto cash = nlohmann::json::parse(first.out)["store"]["CarsTotalcash"];
  const std::string script = (dir_ / "coins.txt").string();
  std::ofstream(script) << "# a recording's header\nflags --seed 2\nstore CarsTotalcash int 999999\n"
                           "store IsHelpShown int 1\n1 HelpOkClik\n";
  Ran r = Throttlestorm("sim --seconds 1 --quiet --input " + script + " --store " + store);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(script + ":3: 'store' lines"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing ran";
  Ran after = Throttlestorm("sim --seconds 1 --quiet --store " + store);
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(nlohmann::json::parse(after.out)["store"]["CarsTotalcash"], cash);
  // Without the flag the same script runs on its own in-memory store.
  Ran alone = Throttlestorm("sim --seconds 1 --quiet --input " + script);
  ASSERT_EQ(alone.code, 0) << alone.err;
  EXPECT_EQ(nlohmann::json::parse(alone.out)["store"]["CarsTotalcash"], 999999);
}

TEST_F(StoreFlag, ARunOnAReadOnlyStoreCountsItsFailedWrites) {
  const std::string store = (dir_ / "progress.db").string();
  Ran first = Throttlestorm("sim --seconds 1 --quiet --store " + store);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(nlohmann::json::parse(first.out)["store"]["failed_writes"], 0);
  ::chmod(store.c_str(), 0444);
  ::chmod(dir_.c_str(), 0555);
  ::chmod((dir_ / "logs").c_str(), 0777);
  // Permissions do not hold root back: run as an ordinary user then.
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // Five seconds in, the first race has shown its help card and written that it did.
  Ran r = Throttlestorm("sim --seconds 6 --store " + store, as_user);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_GE(j["store"]["failed_writes"], 1) << j["store"];
  EXPECT_EQ(j["store"].count("IsHelpShown"), 0u) << "the write did not reach the file";
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
}

}  // namespace
