// SPDX-License-Identifier: MIT
// The bindings settings file: defaults, partial documents, mistakes and the file on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "engine/input/input_bindings.h"
#include "engine/input/input_system.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"

namespace ts::engine {
namespace {

namespace fs = std::filesystem;

// Checks that bindings survive being written to JSON and parsed back, that a partial document
// changes only the fields it names, that bad documents are refused with a telling message, and
// that the settings file is found under XDG_CONFIG_HOME. ParseBindings writes into an object the
// caller has already filled, so the parsing tests pick its starting value on purpose and compare
// whole objects afterwards. The disk tests share a fixture that points the environment variable at
// a temporary directory, then load through LoadBindings or AddInputSystem.
TEST(Bindings, DefaultsSurviveARoundTrip) {
  const InputBindings d = InputBindings::Defaults();
  InputBindings parsed;  // not the defaults: every field must come from the text
  parsed.tilt.range = 0.9;
  parsed.horizontal.negative.clear();
  std::string error;
  ASSERT_TRUE(ParseBindings(BindingsToJson(d), parsed, error)) << error;
  EXPECT_EQ(parsed, d);
}

// A pad player reaches every race action out of the box, each on a button of its own, none on
// the back button (the game's back key) or the system's Guide.
TEST(Bindings, EveryRaceActionHasAPadButtonOfItsOwn) {
  const InputBindings b = InputBindings::Defaults();
  // Holds the first action to claim each button, so that a clash can name both actions.
  std::map<PadButton, std::string> owner;
  for (const RaceAction& a : RaceActions()) {
    const ButtonBinding* binding = b.Action(a.name);
    ASSERT_NE(binding, nullptr) << a.name;
    EXPECT_FALSE(binding->buttons.empty()) << a.name << " has no pad button";
    for (PadButton p : binding->buttons) {
      EXPECT_NE(p, PadButton::Back) << a.name;
      EXPECT_NE(p, PadButton::Guide) << a.name;
      // On a duplicate, emplace keeps the existing entry and returns it with fresh false, so
      // it->second is the earlier action, not this one.
      const auto [it, fresh] = owner.emplace(p, a.name);
      EXPECT_TRUE(fresh) << a.name << " shares " << PadButtonLabel(p) << " with " << it->second;
    }
  }
}

TEST(Bindings, ChangedBindingsSurviveARoundTrip) {
  InputBindings b = InputBindings::Defaults();
  b.horizontal.stick = PadAxis::RightX;
  b.horizontal.dead_zone = 0.35;
  // The target below starts from the defaults, which give this axis a stick. The round trip
  // therefore holds only if the text states that there is none; a field left out would keep the
  // default.
  b.vertical.stick.reset();
  b.key_aliases = {{Key::Z, Key::Q}, {Key::Alpha1, Key::F}};
  b.tilt.source = TiltSource::Mouse;
  b.tilt.speed = 4;
  InputBindings parsed = InputBindings::Defaults();
  std::string error;
  ASSERT_TRUE(ParseBindings(BindingsToJson(b), parsed, error)) << error;
  EXPECT_EQ(parsed, b);
}

TEST(Bindings, APartialDocumentKeepsTheRest) {
  InputBindings b = InputBindings::Defaults();
  std::string error;
  ASSERT_TRUE(ParseBindings(R"({
    // comments are allowed
    "axes": {"Horizontal": {"sensitivity": 6}},
    "tilt": {"source": "stick"}
  })",
                            b, error))
      << error;
  // Built from the defaults plus the two named fields, so an unrelated field lost from the same
  // axis or from tilt also fails the comparison.
  InputBindings expected = InputBindings::Defaults();
  expected.horizontal.sensitivity = 6;
  expected.tilt.source = TiltSource::Stick;
  EXPECT_EQ(b, expected);
}

struct BadCase {
  const char* json;
  const char* says;  // part of the error
};

class BadDocument : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDocument, IsRejectedWithAReasonAndLeavesTheBindingsAlone) {
  InputBindings b = InputBindings::Defaults();
  std::string error;
  EXPECT_FALSE(ParseBindings(GetParam().json, b, error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  // Comparing the whole object catches a value stored before its mistake was noticed.
  EXPECT_EQ(b, InputBindings::Defaults());
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadDocument,
    ::testing::Values(
        BadCase{"{ not json", "not valid JSON"}, BadCase{"[1, 2]", "must be an object"},
        BadCase{R"({"axis": {}})", "unknown field 'axis'"},
        BadCase{R"({"axes": {"Sideways": {}}})", "unknown field 'Sideways'"},
        BadCase{R"({"axes": {"Horizontal": {"positive": ["RightArow"]}}})", "RightArow"},
        BadCase{R"({"axes": {"Horizontal": {"positive": "D"}}})", "list of key names"},
        BadCase{R"({"axes": {"Vertical": {"stick": "middle"}}})", "axes.Vertical.stick"},
        BadCase{R"({"axes": {"Vertical": {"dead_zone": 1.5}}})", "from 0 to 0.95"},
        BadCase{R"({"buttons": {"Jump": {"gamepad": ["z"]}}})", "not a gamepad button"},
        BadCase{R"({"key_aliases": {"Q": 5}})", "key_aliases.Q"},
        BadCase{R"({"gamepad_keys": {"turbo": "Q"}})", "turbo"},
        BadCase{R"({"tilt": {"source": "gyro"}})", "none, keys, stick or mouse"},
        BadCase{R"({"tilt": {"range": 0}})", "tilt.range"},
        BadCase{R"({"tilt": {"speed": "fast"}})", "must be a number"}));

// The process id keeps test processes running side by side apart. Tests within one process reuse
// the same path, so each must leave it removed for the next.
class ConfigDir : public ::testing::Test {
 protected:
  ConfigDir() {
    dir_ = fs::temp_directory_path() / ("ts-input-" + std::to_string(::getpid()));
    // Created up front because an ofstream does not create missing directories.
    fs::create_directories(dir_ / "throttlestorm");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv runs, which may invalidate the pointer that getenv returned.
    if (old) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  // An empty optional means the variable was not set at all, so it is unset again rather than left
  // as an empty value.
  ~ConfigDir() override {
    if (saved_)
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }
  void Write(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the test loads it.
    std::ofstream(dir_ / "throttlestorm" / "input.json") << text;
  }
  fs::path dir_;
  std::optional<std::string> saved_;
};

TEST_F(ConfigDir, TheFileLivesUnderXdgConfigHome) {
  EXPECT_EQ(DefaultBindingsPath(), (dir_ / "throttlestorm" / "input.json").string());
}

TEST_F(ConfigDir, NoFileMeansTheDefaultsQuietly) {
  LogCapture log;
  EXPECT_EQ(LoadBindings(DefaultBindingsPath()), InputBindings::Defaults());
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
}

TEST_F(ConfigDir, ABadFileIsReportedAndTheDefaultsUsed) {
  Write(R"({"tilt": {"source": "gyro"}})");
  LogCapture log;
  EXPECT_EQ(LoadBindings(DefaultBindingsPath()), InputBindings::Defaults());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "input.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "default input bindings"));
}

TEST_F(ConfigDir, TheGamesInputSystemReadsTheFile) {
  // Must precede AddInputSystem, which is handed no bindings or path: the values expected below
  // have to come from this file.
  Write(R"({"tilt": {"source": "mouse", "speed": 9}})");
  TestContext ctx;
  InputSystem& sys = AddInputSystem(ctx.engine());
  EXPECT_EQ(sys.bindings().tilt.source, TiltSource::Mouse);
  EXPECT_EQ(sys.bindings().tilt.speed, 9);
  EXPECT_EQ(ctx.engine().GetSystem<InputSystem>(), &sys);
}

}  // namespace
}  // namespace ts::engine
