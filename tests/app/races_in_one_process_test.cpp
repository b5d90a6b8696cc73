// SPDX-License-Identifier: MIT
// Many races in one process, as the menus will run them: a race run after another ends in the
// same state as when it runs alone in a fresh process, whatever the first one chose, steered,
// crashed into or left switched off.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/cli.h"
#include "common/logged_test.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("ts-races-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

std::string Write(const std::string& name, const std::string& text) {
  const fs::path p = Scratch(name);
  std::ofstream(p) << text;
  return p.string();
}

nlohmann::json Read(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// A race in this process, through the sim's own runner.
nlohmann::json RunHere(std::vector<std::string> args, const std::string& name) {
  const fs::path report = Scratch(name + ".json");
  args.insert(args.end(), {"--quiet", "--report", report.string()});
  EXPECT_EQ(ts::app::RunSim(args), 0) << name;
  return Read(report);
}

// The same race alone, in a process of its own.
nlohmann::json RunAlone(const std::vector<std::string>& args, const std::string& name) {
  const fs::path report = Scratch(name + "-alone.json");
  std::string cmd = std::string(TS_BINARY) + " sim --quiet --report " + report.string();
  for (const std::string& a : args) cmd += " " + a;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return Read(report);
}

class RacesInOneProcess : public ts::testing::LoggedTest {};

TEST_F(RacesInOneProcess, ARaceAfterAnotherEndsAsItDoesAlone) {
  // The first race: head-to-head, night, two-way, another bike, no traffic; arrow steering held
  // to the left edge into a barricade, the offer left to run out, the results left through the
  // menu and the garage for a second race that ends while still steering with the arrows.
  const std::string first = Write("first.txt",
                                  "6 HelpOkClik\n"
                                  "6.5 ShowTitlcontrol\n"
                                  "7 Leftmove\n"
                                  "29 Nextbuttonclicked\n"
                                  "30 ShowUpgradenow\n"
                                  "31 Playbuttonclicked\n"
                                  "42 ShowTitlcontrol\n"
                                  "43 Leftmove\n");
  const std::vector<std::string> first_args = {
      "--mode", "versus",    "--night", "--two-way", "--no-traffic",     "--bike",  "3",  "--seed",
      "9",      "--seconds", "50",      "--place",   "barricade:-5:500", "--input", first};
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"tilt", "6 HelpOkClik\n8 tilt 0.1\n12 tilt -0.05\n"},
      {"arrows", "6 HelpOkClik\n6.5 ShowTitlcontrol\n"},  // and no steering at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> args = {
        "--seconds", "30", "--seed", "4", "--input", Write(std::string(c.name) + ".txt", c.script)};
    const nlohmann::json before = RunHere(first_args, std::string("first-") + c.name);
    // It left plenty behind: its second race under way, steering hard left in arrow mode.
    ASSERT_EQ(before["statics"]["UIcontrol"]["IsTilt"], false);
    ASSERT_GE(before["statics"]["UIcontrol"]["Nooftimesintogame"], 2);
    ASSERT_LT(before["statics"]["Gamecontrol"]["Steerinput"], -0.9);
    ASSERT_TRUE(before["traffic"].is_null());
    const nlohmann::json after = RunHere(args, c.name);
    const nlohmann::json alone = RunAlone(args, c.name);
    EXPECT_EQ(after["state_hash"], alone["state_hash"]);
    EXPECT_EQ(after["player"]["x"], alone["player"]["x"]);
    EXPECT_EQ(after["player"]["z"], alone["player"]["z"]);
    EXPECT_EQ(after["traffic"], alone["traffic"]);
    EXPECT_EQ(after["statics"]["Gamecontrol"], alone["statics"]["Gamecontrol"]);
  }
  fs::remove_all(Scratch("").parent_path());
}

}  // namespace
