// SPDX-License-Identifier: MIT
// Runs every scenario script in this folder through 'throttlestorm sim' and checks its report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// One expectation line: a dotted path into the report, an operator, and the rest of the line. The
// value stays text until Expect parses it as JSON, so a string must be quoted in the script.
struct Check {
  std::string path, op, value;
  int line;
};

struct Scenario {
  std::string name;
  fs::path file;
  // An empty second set of flags means the scenario runs once, and then checks2 is not looked at.
  std::string flags, again;
  std::vector<Check> checks, checks2;
  std::vector<std::string> errors;  // error lines the scenario causes on purpose (parts of them)
};

// Test names and failures name the scenario, not its bytes.
void PrintTo(const Scenario& s, std::ostream* os) {
  *os << s.name;
}

std::string Trim(std::string s) {
  // For a blank string the first erase removes everything, and the second then gets npos + 1,
  // which is 0, and erases from the start of an empty string.
  s.erase(0, s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t\r") + 1);
  return s;
}

Scenario Read(const fs::path& file) {
  Scenario sc;
  sc.file = file;
  sc.name = file.stem().string();
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    auto take = [&](const std::string& key, std::string& out) {
      // Searching backwards from position 0 can match only at the start of the line. The colon
      // belongs to the key, so "# expect:" does not match a line that opens with "# expect2:".
      if (line.rfind(key, 0) != 0) return false;
      out = Trim(line.substr(key.size()));
      return true;
    };
    std::string rest;
    if (take("# sim:", rest)) {
      sc.flags = rest;
    } else if (take("# again:", rest)) {
      sc.again = rest;
    } else if (take("# expect-error:", rest)) {
      sc.errors.push_back(rest);
    } else if (take("# expect:", rest) || take("# expect2:", rest)) {
      std::istringstream ss(rest);
      Check c;
      c.line = n;
      // Path and operator end at white space and the value is all that follows, so a value may
      // hold spaces: 'a.b == "x y"' gives a.b, == and "x y".
      ss >> c.path >> c.op;
      std::getline(ss, c.value);
      c.value = Trim(c.value);
      (line.rfind("# expect2:", 0) == 0 ? sc.checks2 : sc.checks).push_back(c);
    }
  }
  return sc;
}

std::vector<Scenario> All() {
  std::vector<Scenario> out;
  for (const auto& e : fs::directory_iterator(TS_SCENARIOS))
    if (e.path().extension() == ".race") out.push_back(Read(e.path()));
  // A directory is listed in no fixed order; sorting by name keeps the order of the tests stable.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return out;
}

// Runs the script once and fills the report. False means a non-zero exit, a run ended by a signal,
// or a report that is not JSON; the error output is read before these tests, so the caller can
// print it either way.
bool RunSim(const std::string& flags, const fs::path& script, json& report, std::string& err) {
  // The process id and the scenario's name keep test processes that run side by side from writing
  // to the same files.
  const fs::path out = fs::temp_directory_path() /
                       ("ts-scenario-" + std::to_string(::getpid()) + "-" + script.stem().string());
  const std::string cmd = std::string(TS_BINARY) + " sim --quiet " + flags + " --input " +
                          script.string() + " --report " + out.string() + " 2>" + out.string() +
                          ".err";
  const int status = std::system(cmd.c_str());
  std::ifstream e(out.string() + ".err");
  err.assign(std::istreambuf_iterator<char>(e), {});
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::ifstream in(out);
  // With exceptions off, a missing or malformed report gives a discarded value instead of a throw.
  report = json::parse(in, nullptr, false);
  return !report.is_discarded();
}

// Follows the path one part at a time and returns null at the first part that is not there. The
// result points into the given report, so it is valid only as long as that report is. A number is
// an index in a list but an ordinary key in an object.
const json* At(const json& j, const std::string& path) {
  const json* cur = &j;
  std::istringstream ss(path);
  for (std::string part; std::getline(ss, part, '.');) {
    // A list's entries by their index from 0 ("scenes.0.name").
    if (cur->is_array() && !part.empty() &&
        part.find_first_not_of("0123456789") == std::string::npos) {
      const std::size_t i = std::stoul(part);
      if (i >= cur->size()) return nullptr;
      cur = &(*cur)[i];
      continue;
    }
    if (!cur->is_object() || !cur->contains(part)) return nullptr;
    cur = &(*cur)[part];
  }
  return cur;
}

void Expect(const json& report, const Check& c, const std::string& name) {
  SCOPED_TRACE(name + ".race:" + std::to_string(c.line) + ": " + c.path + " " + c.op + " " +
               c.value);
  // A fatal assertion leaves only this function, so the scenario's remaining checks still run.
  const json* got = At(report, c.path);
  ASSERT_NE(got, nullptr) << "no such value in the report";
  const json want = json::parse(c.value, nullptr, false);
  ASSERT_FALSE(want.is_discarded()) << "the expected value is not JSON";
  if (c.op == "==") {
    // Numbers are equal within 1e-6, whether written as 5 or 5.0; the "!=" branch below has no
    // such tolerance.
    if (got->is_number() && want.is_number())
      EXPECT_NEAR(got->get<double>(), want.get<double>(), 1e-6) << *got;
    else
      EXPECT_EQ(*got, want);
  } else if (c.op == "!=") {
    EXPECT_NE(*got, want);
  } else {
    ASSERT_TRUE(got->is_number() && want.is_number()) << *got;
    const double a = got->get<double>(), b = want.get<double>();
    if (c.op == "<")
      EXPECT_LT(a, b);
    else if (c.op == "<=")
      EXPECT_LE(a, b);
    else if (c.op == ">")
      EXPECT_GT(a, b);
    else if (c.op == ">=")
      EXPECT_GE(a, b);
    else
      ADD_FAILURE() << "unknown comparison";
  }
}

// Every error line a run logs must be one the scenario declares, and every declared one must
// be logged.
void ExpectErrors(const std::string& err, const Scenario& sc) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[error] ", 0) != 0) continue;
    // A declared part may stand anywhere in the line, and one part can cover several lines.
    const bool declared = std::any_of(sc.errors.begin(), sc.errors.end(), [&](auto& part) {
      return line.find(part) != std::string::npos;
    });
    EXPECT_TRUE(declared) << sc.name << ".race: unexpected error line: " << line;
  }
  for (const std::string& part : sc.errors)
    EXPECT_NE(err.find(part), std::string::npos)
        << sc.name << ".race: the error it expects was not logged: " << part;
}

class ScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(ScenarioTest, Runs) {
  const Scenario& sc = GetParam();
  ASSERT_FALSE(sc.checks.empty()) << "a scenario without checks proves nothing";
  const fs::path tmp = fs::temp_directory_path() /
                       ("ts-scenario-" + std::to_string(::getpid()) + "-" + sc.name + "-dir");
  // A test that stops at a fatal assertion skips the removal at its end, so a folder of the same
  // name may be left from an earlier process.
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  // Both runs get the same folder, so the second can use what the first left there. The loop
  // replaces every "{tmp}", whose length is the 5.
  auto expand = [&](std::string flags) {
    for (std::size_t at; (at = flags.find("{tmp}")) != std::string::npos;)
      flags.replace(at, 5, tmp.string());
    return flags;
  };
  json report;
  std::string err;
  ASSERT_TRUE(RunSim(expand(sc.flags), sc.file, report, err)) << err;
  ExpectErrors(err, sc);
  for (const Check& c : sc.checks) Expect(report, c, sc.name);
  if (!sc.again.empty()) {
    json second;
    ASSERT_TRUE(RunSim(expand(sc.again), sc.file, second, err)) << err;
    // The declared errors hold for each run by itself: the second must log them all again.
    ExpectErrors(err, sc);
    for (const Check& c : sc.checks2) Expect(second, c, sc.name);
  }
  fs::remove_all(tmp);
}

// The file's stem becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Races, ScenarioTest, ::testing::ValuesIn(All()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
