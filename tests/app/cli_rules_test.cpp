// SPDX-License-Identifier: MIT
// The rules play and sim share for bad input: one short line on standard error, exit code 2,
// and nothing run or created first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/input_script.h"
#include "run_binary.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

// Without a display a run that got as far as the window fails with exit 1.
const std::vector<std::string> kNoWindow = {
    "SDL_VIDEODRIVER=x11", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"};

// Checks the shape of a refusal: exit 2, exactly one newline, under 400 bytes and no byte below
// 0x20 except that newline. The cast matters where char is signed: a byte such as 0xc3 would
// otherwise compare as negative and count as a control byte. The checks are EXPECTs, so one bad
// case doesn't stop the ones after it.
void ExpectOneShortLine(const BinaryRun& r, const std::string& what) {
  EXPECT_EQ(r.code, 2) << what << ": " << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
  EXPECT_LT(r.err.size(), 400u) << what;
  EXPECT_TRUE(
      std::none_of(r.err.begin(), r.err.end(),
                   [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }))
      << what << ": control bytes reach the terminal";
}

// One refused command line. The args follow the command name and must not be empty, since args[0]
// labels failures; the sim-only test also reads args[1], so its cases need two.
struct BadInput {
  std::vector<std::string> args;
  std::string error;  // part of the message
};

// Builds the files its cases point at, then the cases themselves. It runs once per command, so
// each call writes the same files afresh.
std::vector<BadInput> SharedCases() {
  const fs::path dir = ScratchDir() / "a-folder";
  fs::create_directories(dir);
  const std::string big = (ScratchDir() / "big.txt").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // resize below.
  std::ofstream(big) << "0 HelpOkClik\n";
  // 64 MiB is 67108864 bytes; this makes the file one byte larger, just past the limit. The first
  // line is a valid event, so only the size is at fault.
  fs::resize_file(big, (64u << 20) + 1);
  // Raw escape and bell bytes in a handler name must come back spelled out as \x1b and \x07, never
  // as the bytes themselves.
  const std::string control = WriteScratch("control.txt", "1 \x1b[31mFly\x07\n");
  // A million-character name must be cut in the message, which still has to give its full length
  // and stay under 400 bytes.
  const std::string long_line = WriteScratch("long.txt", "1 " + std::string(1'000'000, 'x') + "\n");
  // The bell before "drag" is a literal of its own because the d is a hex digit and would be read
  // as part of the escape.
  return {
      {{"--place", "Bogus:0:300"}, "unknown tag 'Bogus'"},
      {{"--place", "barricade:0"}, "--place needs TAG:X:Z"},
      {{"--place", "Player:0:300"}, "unknown tag 'Player'"},
      {{"--input", dir.string()}, "is a directory"},
      {{"--input", "/dev/zero"}, "not a regular file"},
      {{"--input", big}, "at most 64 MiB"},
      {{"--input", "/nonexistent/script.txt"}, "cannot read the input script"},
      {{"--input", control}, "unknown handler '\\x1b[31mFly\\x07'"},
      {{"--input", long_line}, "... (1000000 bytes)"},
      {{"--bike", "16"}, "--bike needs"},
      // Fifteen missions in the shipped tables: numbers 0 to 14.
      {{"--mode", "mission", "--mission", "15"},
       "--mission 15: no such mission; the tables hold missions 0 to 14"},
      {{"--network", "maybe"}, "--network needs on or off"},
      {{"--network"}, "--network needs on or off"},
      {{"--publisher-base", "file:///etc/"}, "--publisher-base: a file location must lie inside"},
      {{"--publisher-base", "javascript:alert(1)"}, "--publisher-base: must be an http or https"},
      {{"--mode",
        "\x07"
        "drag"},
       "not '\\x07drag'"},
      {{"--" + std::string(100'000, 'w')}, "unknown flag '--www"},
      {{"--store", dir.string()}, "not a regular file"},
  };
}

TEST(CommandLineRules, BadInputIsOneShortLineAndExitTwoInBothCommands) {
  for (const char* command : {"sim", "play"})
    for (const BadInput& c : SharedCases()) {
      // With kNoWindow, a play that got past its checks would exit 1, so exit 2 shows that the
      // refusal came before the window.
      std::vector<std::string> args = {command};
      // Should a window open after all, it closes again at once.
      if (std::string(command) == "play") args = {command, "--frames", "3"};
      // The bad flag goes last, so a case such as a bare --network really ends the command line
      // with its value missing.
      args.insert(args.end(), c.args.begin(), c.args.end());
      const BinaryRun r = RunBinary(args, kNoWindow);
      const std::string what = std::string(command) + " " + c.args[0];
      ExpectOneShortLine(r, what);
      EXPECT_NE(r.err.find(c.error), std::string::npos) << what << ": " << r.err;
      // A sim run prints its JSON report on standard output, so empty output means no report was
      // made.
      EXPECT_TRUE(r.out.empty()) << what;
    }
}

TEST(CommandLineRules, SimChecksFrameTimesAndTheReportBeforeTheRun) {
  const std::string dir = (ScratchDir() / "a-folder").string();
  fs::create_directories(dir);
  // 100 seconds in steps of 0.000001 would be 100 million frames, ten times the limit, set from
  // the script rather than by --frame-dt.
  const std::string tiny_frames = WriteScratch("tiny-frames.txt", "0 frame 0.000001\n100 end\n");
  const BadInput cases[] = {
      {{"--frame-dt", "1e-20"}, "--frame-dt needs a frame time from 0.0001 to 1"},
      {{"--frame-dt", "2"}, "--frame-dt needs"},
      {{"--seconds", "1e7", "--frame-dt", "0.0001"}, "over 10000000 frames"},
      {{"--input", tiny_frames}, "over 10000000 frames"},
      {{"--report", dir}, "is a directory"},
      {{"--report", "/nonexistent-folder/report.json"}, "its folder does not exist"},
      {{"--ads", "maybe"}, "--ads needs watch, skip or unfilled"},
      {{"--input", WriteScratch("stars.txt", "1 StarClick\n")}, "'StarClick' needs a whole number"},
  };
  for (const BadInput& c : cases) {
    std::vector<std::string> args = {"sim"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BinaryRun r = RunBinary(args);
    ExpectOneShortLine(r, c.args[0] + " " + c.args[1]);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << c.args[0];
  }
}

TEST(CommandLineRules, PlayChecksTheSceneAndFilesBeforeTheWindowAndTheStore) {
  const fs::path store = ScratchDir() / "never-made.db";
  // Clears what an earlier run may have left, since the test ends by checking that this file is
  // absent.
  fs::remove(store);
  const std::string dir = (ScratchDir() / "a-folder").string();
  fs::create_directories(dir);
  // The Showroom case gives a recording path that could be written, so the scene is the only
  // reason to refuse it.
  const BadInput cases[] = {
      {{"--scene", "Bogus"}, "no scene named 'Bogus'"},
      {{"--frames", "0"}, "--frames needs"},
      {{"--record", dir}, "is a directory"},
      {{"--screenshot", "/nonexistent-folder/shot.png"}, "its folder does not exist"},
      {{"--scene", "Showroom", "--record", (ScratchDir() / "r.txt").string()}, "races only"},
      {{"--quality", "6"}, "--quality takes a quality level from 0 to 5"},
      {{"--quality", "-1"}, "--quality takes a quality level from 0 to 5"},
      {{"--quality", "high"}, "--quality takes a quality level from 0 to 5"},
      {{"--quality"}, "--quality takes a quality level from 0 to 5"},
  };
  for (const BadInput& c : cases) {
    // The case with --frames 0 comes after --frames 3 here, so a repeated flag must be checked
    // too.
    std::vector<std::string> args = {"play", "--frames", "3", "--store", store.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BinaryRun r = RunBinary(args, kNoWindow);
    ExpectOneShortLine(r, c.args[0]);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  // Without a display the window cannot open: exit 1, and no progress file appears.
  const BinaryRun r = RunBinary({"play", "--frames", "3", "--store", store.string()}, kNoWindow);
  // The same command without a bad flag gets as far as the window, which shows that each exit 2
  // above came from its own case.
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_FALSE(fs::exists(store));
}

TEST(CommandLineRules, ARecordingsHeaderFillsInTheFlagsTheCommandLineLeaves) {
  const std::string script = WriteScratch("header.txt",
                                          "# recorded\nflags --seed 5 --night --bike 3\n"
                                          "store Camhelp int 1\n0 HelpOkClik\n0.5 end\n");
  BinaryRun r = RunBinary({"sim", "--quiet", "--input", script});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["seed"], 5);
  EXPECT_EQ(j["night"], true);
  EXPECT_EQ(j["bike"], 3);
  EXPECT_DOUBLE_EQ(j["sim_seconds"].get<double>(), 0.5);
  EXPECT_EQ(j["store"]["Camhelp"], 1);
  // Flags on the command line win over the header: seed 6 replaces 5, and 0.25 seconds ends the
  // run before the script's end at 0.5. Bike 3 still comes from the header.
  r = RunBinary({"sim", "--quiet", "--seed", "6", "--seconds", "0.25", "--input", script});
  ASSERT_EQ(r.code, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["seed"], 6);
  EXPECT_EQ(j["bike"], 3);
  EXPECT_DOUBLE_EQ(j["sim_seconds"].get<double>(), 0.25);

  const std::string bad = WriteScratch("bad-header.txt", "flags --wings\n0 HelpOkClik\n");
  r = RunBinary({"sim", "--input", bad});
  ExpectOneShortLine(r, "bad header");
  EXPECT_NE(r.err.find("bad-header.txt:1: not a race flag: '--wings'"), std::string::npos) << r.err;
}

// Mangled scripts only ever run (0) or are refused (2).
TEST(CommandLineRules, MangledScriptsNeverCrashTheSim) {
  const std::string seed_script =
      "flags --seed 2\nstore Camhelp int 1\n0 frame 0.02\n0 HelpOkClik\n0.1 tilt 0.2\n"
      "0.2 key W down\n0.3 key W up\n0.3 button Canvas/Pause click\n0.4 key Space\n0.5 end\n";
  // A fixed seed and plain remainders, rather than library distributions, give the same 24 texts
  // on every platform.
  std::mt19937 rng(7);
  const std::string alphabet = " \t\n#%-.0123456789abcdefkeytiltframeendbutton/\x01\xff";
  for (int round = 0; round < 24; ++round) {
    std::string text = seed_script;
    // One to six edits a round. Each erases at most four bytes, so at most 24 go and the text
    // never becomes empty, which the remainder by its size relies on.
    for (int edit = 0; edit < 1 + round % 6; ++edit) {
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text.erase(at, 1 + rng() % 4);
          break;
        case 1:
          text.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
        default:
          text[at] = alphabet[rng() % alphabet.size()];
      }
    }
    const std::string path = WriteScratch("mangled.txt", text);
    // The time limit ends the run even when an edit has destroyed the script's own end line.
    const BinaryRun r = RunBinary({"sim", "--quiet", "--seconds", "0.3", "--input", path});
    EXPECT_TRUE(r.code == 0 || r.code == 2) << "exit " << r.code << " for:\n" << text;
    if (r.code == 2) ExpectOneShortLine(r, text);
  }
}

}  // namespace
}  // namespace ts::testing
