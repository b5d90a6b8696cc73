// SPDX-License-Identifier: MIT
// The stored-settings store: its five operations, durability and unreadable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "common/scratch_dir.h"
#include "engine/log_capture.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "platform/store.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// The store is tested at two levels: through PlayerPrefs with a TestContext holding the store, and
// directly on the object `engine::OpenStore` returns. Durability is shown by opening the same path
// again, once after a clean close and once after the writing process was killed. Damaged files are
// made by hand first and then opened, and the bytes are compared before and after. The default
// path is worked out from the environment, which its test changes and puts back.
class StoreTest : public ::testing::Test {
 protected:
  std::string PathIn(const std::string& name) { return (dir_ / name).string(); }
  testing::ScratchDir scratch_{"ts-store"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(StoreTest, FiveOperationsWithKindsKeptApart) {
  const std::string path = PathIn("nested/dirs/progress.db");  // missing directories are made
  {
    engine::TestContext ctx(1, engine::OpenStore(path));
    EXPECT_FALSE(PlayerPrefs::HasKey("CarsTotalcash"));
    EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalcash", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetString("IsRated", "false"), "false");
    PlayerPrefs::SetInt("CarsTotalcash", 500);
    PlayerPrefs::SetString("Carsunlocked", "110000000000000");
    PlayerPrefs::SetString("firstTime", "false");
    EXPECT_TRUE(PlayerPrefs::HasKey("CarsTotalcash"));
    // The default differs from the stored 500, so a read that fell back to it would show.
    EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalcash", 7), 500);
    // A text key read as a number gives the default, and a number read as text likewise.
    EXPECT_EQ(PlayerPrefs::GetInt("firstTime", 0), 0);
    // Asked with a second default, which proves that the default itself comes back and not a fixed
    // 0.
    EXPECT_EQ(PlayerPrefs::GetInt("firstTime", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("CarsTotalcash", "none"), "none");
    // Writing the other kind replaces the value.
    PlayerPrefs::SetInt("firstTime", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("firstTime", 0), 1);
    // Replaces the 500 from above, so the second game must find the latest value, and a negative
    // one.
    PlayerPrefs::SetInt("CarsTotalcash", -20);
  }
  // A new process (here: a new game on the same file) reads it all back.
  engine::TestContext again(1, engine::OpenStore(path));
  EXPECT_EQ(PlayerPrefs::GetInt("CarsTotalcash"), -20);
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "110000000000000");
  EXPECT_EQ(PlayerPrefs::GetInt("firstTime"), 1);
}

TEST_F(StoreTest, EveryCompletedWriteSurvivesAKilledProcess) {
  const std::string path = PathIn("progress.db");
  fs::create_directories(dir_);
  // The child sends one byte for each pair of writes that has returned, so the parent knows which
  // writes were acknowledged before the kill.
  int acks[2];
  ASSERT_EQ(::pipe(acks), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(acks[0]);
    // Opened after the fork because an SQLite connection must not be carried from one process into
    // another.
    auto store = engine::OpenStore(path);
    // No end condition: the child keeps writing until it is killed.
    for (int i = 0;; ++i) {
      bool ok = store->Write(fmt::format("k{}", i), i) &&
                store->Write(fmt::format("t{}", i), fmt::format("v{}", i));
      char c = ok ? 1 : 0;
      // `_exit` leaves at once, without running the exit handlers and cleanup copied from the test
      // process.
      if (::write(acks[1], &c, 1) != 1) ::_exit(3);
    }
  }
  ::close(acks[1]);
  int completed = 0;
  char c;
  // With the parent's own write end closed, read returns 0 once the child is gone, so an early
  // death ends the loop instead of hanging it.
  while (completed < 150 && ::read(acks[0], &c, 1) == 1) {
    ASSERT_EQ(c, 1) << "a write failed in the child";
    ++completed;
  }
  ::kill(child, SIGKILL);  // mid-write, most likely
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(acks[0]);
  // Tells the kill apart from the child leaving by itself with status 3.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(completed, 150);

  auto store = engine::OpenStore(path);
  // Only acknowledged pairs are checked, k0 and t0 up to k149 and t149. The child may have written
  // more before it died, and those may be there or not.
  for (int i = 0; i < completed; ++i) {
    auto n = store->Read(fmt::format("k{}", i));
    auto t = store->Read(fmt::format("t{}", i));
    ASSERT_TRUE(n && t) << "write " << i << " was acknowledged but is gone";
    EXPECT_EQ(std::get<int>(*n), i);
    EXPECT_EQ(std::get<std::string>(*t), fmt::format("v{}", i));
  }
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    bool from_real_store;  // damage a real store rather than write junk
  };
  // The damaged store is progress-a.db and the junk is progress-b.db, so the second case cannot
  // pick up the file the first one moved aside.
  for (const Case c : {Case{"text junk", false}, Case{"damaged header", true}}) {
    const std::string path =
        PathIn(std::string("progress-") + (c.from_real_store ? "a" : "b") + ".db");
    fs::create_directories(dir_);
    if (c.from_real_store) {
      { engine::OpenStore(path)->Write("CarsTotalcash", 900); }
      // Opened for both reading and writing, since output alone would empty the file. The 24 bytes
      // written cover the 16-byte signature at the start of an SQLite file and leave the rest as
      // it was.
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(0);
      f << "garbage garbage garbage!";
    } else {
      std::ofstream(path) << std::string(5000, 'x');
    }
    std::string before;
    {
      std::ifstream in(path, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Starts after the file has been prepared, so it holds what this opening logs.
    engine::LogCapture capture;
    auto store = engine::OpenStore(path);
    ASSERT_NE(store, nullptr) << c.what;
    EXPECT_EQ(store->Describe(), path) << c.what << ": the fresh store is at the usual place";
    EXPECT_FALSE(store->HasKey("CarsTotalcash"));
    EXPECT_TRUE(store->Write("CarsTotalcash", 5));
    // The old file is kept, byte for byte, beside it; the error names both paths.
    std::string aside;
    // The moved file is found by its prefix, and a journal that belongs to it is passed over.
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().string().rfind(path + ".unreadable-", 0) == 0 &&
          e.path().string().find("-journal") == std::string::npos)
        aside = e.path().string();
    ASSERT_FALSE(aside.empty()) << c.what;
    std::ifstream in(aside, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, before) << c.what;
    bool named_both = false;
    for (auto& l : capture.lines)
      named_both |= l.level == LogLevel::Error && l.text.find(path) != std::string::npos &&
                    l.text.find(aside) != std::string::npos;
    EXPECT_TRUE(named_both) << c.what;
    // The player is told too, with where the old file is.
    EXPECT_NE(store->notice().find(fs::path(aside).filename().string()), std::string::npos)
        << store->notice();
    // A file moved aside is a notice and not a problem, because saving works again.
    EXPECT_TRUE(store->problem().empty()) << "the fresh store saves";
  }
}

TEST_F(StoreTest, DefaultPathFollowsXdg) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once: the setenv calls below may invalidate the pointer from getenv. After that
  // `old` serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdgtest", 1);
  EXPECT_EQ(engine::DefaultStorePath(), "/tmp/xdgtest/throttlestorm/progress.db");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);  // XDG says relative paths are invalid
  // Only says that the relative value is not used; where the path goes instead depends on the
  // machine.
  EXPECT_NE(engine::DefaultStorePath().rfind("relative", 0), 0u);
  // Unset and empty are different states, so a variable that was absent is removed again.
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace ts
