// SPDX-License-Identifier: MIT
// The player's F12 pictures: which folder, what name, and never over an earlier picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/gfx/screenshots.h"
#include "platform/texture.h"

namespace ts::engine {
namespace {

namespace fs = std::filesystem;

// Sets the environment for one test and puts it back after.
class Environment {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // gave. A variable that was not set is kept as nullopt, so that it can be unset again.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    // Newest first, because a name set twice is saved twice. XDG_PICTURES_DIR may hold the
    // player's value, then nullopt from the fixture; going backwards puts the player's value in
    // last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Gives each test an empty home under the temporary folder, named by process id so that parallel
// runs stay apart. The XDG variables are cleared so the real player's settings cannot decide the
// result. The folder is removed first, then env_ restores the environment as the members are
// destroyed.
class Screenshots : public ::testing::Test {
 protected:
  Screenshots() {
    root_ = fs::temp_directory_path() / ("ts-shots-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // A test writes user-dirs.dirs in here, and an ofstream does not create missing folders.
    fs::create_directories(root_ / "home" / ".config");
    env_.Set("HOME", (root_ / "home").string());
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
    env_.Set("XDG_PICTURES_DIR", std::nullopt);
  }
  ~Screenshots() override { fs::remove_all(root_); }
  fs::path root_;
  Environment env_;
};

TEST_F(Screenshots, TheFolderIsThePicturesFolderOfThePlayer) {
  const std::string home = (root_ / "home").string();
  EXPECT_EQ(ScreenshotFolder(), home + "/Pictures/Throttlestorm");
  // The desktop's own note of where pictures go.
  std::ofstream(root_ / "home" / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(ScreenshotFolder(), home + "/Bilder/Throttlestorm");
  // The environment variable wins over user-dirs.dirs, which still names Bilder, and that file
  // wins over the plain Pictures folder.
  env_.Set("XDG_PICTURES_DIR", (root_ / "pics").string());
  EXPECT_EQ(ScreenshotFolder(), (root_ / "pics").string() + "/Throttlestorm");
}

TEST_F(Screenshots, NamedByLocalDateAndTimeAndNeverOverAnEarlierOne) {
  // File names use local time, so the zone is pinned to make the expected text the same on every
  // machine.
  env_.Set("TZ", "UTC");
  ::tzset();
  const std::time_t when = 1798366530;  // 2026-12-27 10:15:30 UTC
  EXPECT_EQ(ScreenshotFileName(when), "throttlestorm-2026-12-27_10-15-30.png");
  Texture pic(4, 2);
  const std::string first = WriteScreenshot(pic, when);
  // Same second, same name: the second picture gets "-2" before the extension. The first call also
  // had to create the folders, since the fixture makes no Pictures.
  const std::string second = WriteScreenshot(pic, when);
  const fs::path folder = root_ / "home" / "Pictures" / "Throttlestorm";
  EXPECT_EQ(first, (folder / "throttlestorm-2026-12-27_10-15-30.png").string());
  EXPECT_EQ(second, (folder / "throttlestorm-2026-12-27_10-15-30-2.png").string());
  for (const std::string& p : {first, second}) {
    std::ifstream in(p, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with the byte 0x89, so the letters begin at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << p;
  }
  env_.Set("TZ", std::nullopt);
  ::tzset();
}

TEST_F(Screenshots, AFolderThatCannotBeMadeIsOneWarningAndNoFile) {
  // A file stands where the folder should be.
  std::ofstream(root_ / "blocked") << "x";
  // No folder can be made beneath a plain file, so the write gives back an empty path instead of
  // throwing.
  env_.Set("XDG_PICTURES_DIR", (root_ / "blocked").string());
  EXPECT_EQ(WriteScreenshot(Texture(2, 2), 0), "");
}

}  // namespace
}  // namespace ts::engine
