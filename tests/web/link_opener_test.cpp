// SPDX-License-Identifier: MIT
// Opening links: only http and https links with a host reach the opener; the real opener hands
// the link to xdg-open as its only argument, through no shell, and reaps the child.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/web.h"
#include "web/web_fixture.h"

namespace ts::testing {
namespace {

using LinkTest = WebTest;

TEST_F(LinkTest, OnlyWebLinksWithAHostAreOpened) {
  struct Case {
    const char* link;
    bool opens;
  } cases[] = {
      {"https://throttlestorm.example/store", true},
      {"http://127.0.0.1:8080/page?x=1", true},
      {"HTTPS://throttlestorm.example/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://throttlestorm.example/", false},
      {"http://", false},
      {"throttlestorm.example/store", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(Web::OpenURL(c.link), c.opens);
    if (c.opens) expected.push_back(c.link);
  }
  EXPECT_EQ(opened(), expected);
}

TEST(SpawnOpener, HandsTheLinkToXdgOpenAsItsOnlyArgumentWithoutAShell) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ts_opener_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "args.txt";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

  // A shell would split this and run the part after the semicolon.
  const std::string link = "https://throttlestorm.example/a b;touch " + (dir / "ran").string();
  {
    auto opener = engine::MakeSpawnOpener();
    EXPECT_TRUE(opener->Open(link));
  }  // the opener reaps its child when it goes
  setenv("PATH", old_path.c_str(), 1);

  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, link);
  EXPECT_FALSE(fs::exists(dir / "ran"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::testing
