// SPDX-License-Identifier: MIT
// The stored-settings store when the file is not the store's to use: locked by another
// program, not a file at all, or read-only. Progress on disk is never moved or changed, and
// what cannot be saved is counted and said.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/logged_test.h"
#include "common/scratch_dir.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "platform/store.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A second program's connection to the same file, holding its exclusive lock while alive.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~OtherProgram() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

class StoreFaultTest : public testing::LoggedTest {
 protected:
  StoreFaultTest() : path_((scratch_.path() / "progress.db").string()) {}
  void SaveCoins(int coins) {
    ASSERT_TRUE(engine::OpenStore(path_)->Write("CarsTotalcash", coins));
  }
  // Nothing beside the store was made: no file was moved aside.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::ScratchDir scratch_{"ts-store-fault"};
  const fs::path& dir_ = scratch_.path();
  std::string path_;
};

TEST_F(StoreFaultTest, ALockedFileStaysWhereItIsAndTheRunStartsFromNothingInMemory) {
  ExpectError("is locked by another program");
  SaveCoins(900);
  const std::string before = Slurp(path_);
  {
    OtherProgram other(path_);
    auto store = engine::OpenStore(path_, /*busy_wait_ms=*/50);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"progress.db"});
    EXPECT_EQ(Slurp(path_), before);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, path_)) << "the error names the file";
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "locked"));
    // Nothing written yet, as far as this run knows; what it writes is kept in memory only.
    EXPECT_FALSE(store->HasKey("CarsTotalcash"));
    EXPECT_FALSE(store->Write("CarsTotalcash", 5)) << "not durable";
    EXPECT_EQ(std::get<int>(*store->Read("CarsTotalcash")), 5);
    EXPECT_EQ(store->failedWrites(), 1);
    EXPECT_NE(store->problem().find(path_), std::string::npos) << store->problem();
  }
  // Once the other program lets go, the coins are all there.
  auto store = engine::OpenStore(path_);
  EXPECT_EQ(std::get<int>(*store->Read("CarsTotalcash")), 900);
  EXPECT_TRUE(store->problem().empty());
}

TEST_F(StoreFaultTest, ALockReleasedWhileOpeningWaitsIsWaitedFor) {
  SaveCoins(900);
  auto other = std::make_unique<OtherProgram>(path_);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other->Release();
  });
  auto store = engine::OpenStore(path_, /*busy_wait_ms=*/20000);
  release.join();
  EXPECT_EQ(store->Describe(), path_);
  EXPECT_EQ(std::get<int>(*store->Read("CarsTotalcash")), 900);
  EXPECT_TRUE(store->Write("CarsTotalcash", 901));
  EXPECT_EQ(store->failedWrites(), 0);
}

TEST_F(StoreFaultTest, AWriteBlockedByAnotherProgramIsCountedAndSaid) {
  SaveCoins(900);
  ExpectError("failed: database is locked");
  auto store = engine::OpenStore(path_, /*busy_wait_ms=*/50);
  ASSERT_EQ(store->Describe(), path_);
  {
    OtherProgram other(path_);
    EXPECT_FALSE(store->Write("CarsTotalcash", 1000));
    EXPECT_FALSE(store->Write("IsHelpShown", 1));
  }
  EXPECT_EQ(store->failedWrites(), 2);
  EXPECT_NE(store->problem().find(path_), std::string::npos) << store->problem();
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "CarsTotalcash"));
  // A later write goes through, and the failure stays on record: its coins are lost.
  EXPECT_TRUE(store->Write("CarsTotalcash", 1100));
  EXPECT_EQ(store->failedWrites(), 2);
  EXPECT_FALSE(store->problem().empty());
}

TEST_F(StoreFaultTest, AKeyThatCouldNotBeReadIsNotWrittenBackFromItsDefault) {
  ExpectError("reading 'CarsTotalcash'");
  ExpectError("not writing 'CarsTotalcash'");
  SaveCoins(900);
  auto store = engine::OpenStore(path_, /*busy_wait_ms=*/50);
  {
    OtherProgram other(path_);
    EXPECT_FALSE(store->Read("CarsTotalcash")) << "locked: nothing to read";
  }
  // The lock is gone, but the balance was never read: adding to a default would lose 900.
  EXPECT_FALSE(store->Write("CarsTotalcash", 0 + 250));
  EXPECT_EQ(store->failedWrites(), 1);
  EXPECT_TRUE(store->Write("IsHelpShown", 1)) << "other keys are written as usual";
  EXPECT_EQ(std::get<int>(*engine::OpenStore(path_)->Read("CarsTotalcash")), 900);
}

TEST_F(StoreFaultTest, APathThatIsNotARegularFileIsRefusedAndLeftAlone) {
  const fs::path folder = dir_ / "saves";
  fs::create_directories(folder);
  std::ofstream(folder / "keep.txt") << "mine";
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectError("saves is a directory, not a progress file");
  ExpectError("pipe is a special file, not a progress file");
  for (const fs::path& p : {folder, fifo}) {
    const std::string path = p.string();
    const std::string why = engine::RefusedStorePath(path);
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line: " << why;
    auto store = engine::OpenStore(path);
    EXPECT_FALSE(store->Write("CarsTotalcash", 5));
    EXPECT_EQ(store->problem(), why);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, path));
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Slurp(folder / "keep.txt"), "mine");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"pipe", "saves"}));
  // A file, or a path not there yet, is a store's to use.
  EXPECT_EQ(engine::RefusedStorePath(path_), "");
  SaveCoins(3);
  EXPECT_EQ(engine::RefusedStorePath(path_), "");
}

// What a run on a read-only store saw, gathered where the file really is read-only.
struct ReadOnlyRun {
  int coins_read = -1;
  int write_ok = -1;
  int failed_writes = -1;
  int problem_named_file = -1;
  int problem_said_read_only = -1;
  int problem_before_writing = -1;
};

TEST_F(StoreFaultTest, AReadOnlyStoreOpensAndEveryWriteFailsAndIsCounted) {
  SaveCoins(900);
  ::chmod(path_.c_str(), 0444);
  ::chmod(dir_.c_str(), 0555);  // no journal either
  auto run = [this] {
    ReadOnlyRun r;
    engine::TestContext ctx(1, engine::OpenStore(path_));
    r.problem_before_writing = !PlayerPrefs::SaveProblem().empty();
    r.coins_read = PlayerPrefs::GetInt("CarsTotalcash");
    PlayerPrefs::SetInt("CarsTotalcash", r.coins_read + 250);
    PlayerPrefs::SetString("IsRated", "true");
    r.write_ok = PlayerPrefs::GetInt("CarsTotalcash") == r.coins_read + 250;
    r.failed_writes = PlayerPrefs::FailedWrites();
    r.problem_named_file = PlayerPrefs::SaveProblem().find(path_) != std::string::npos;
    r.problem_said_read_only = PlayerPrefs::SaveProblem().find("read-only") != std::string::npos;
    return r;
  };
  ReadOnlyRun r;
  if (::geteuid() != 0) {
    ExpectError("is read-only");
    ExpectError("attempt to write a readonly database");
    r = run();
  } else {
    // Permissions do not hold root back: see the file as an ordinary user does.
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ReadOnlyRun got = run();
      ::_exit(::write(pipe_fds[1], &got, sizeof got) == sizeof got ? 0 : 4);
    }
    ::close(pipe_fds[1]);
    ASSERT_EQ(::read(pipe_fds[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(r.coins_read, 900);
  EXPECT_EQ(r.problem_before_writing, 1) << "known at open, before any coin is at stake";
  EXPECT_EQ(r.write_ok, 0);
  EXPECT_EQ(r.failed_writes, 2);
  EXPECT_EQ(r.problem_named_file, 1);
  EXPECT_EQ(r.problem_said_read_only, 1);
  ::chmod(dir_.c_str(), 0755);
  ::chmod(path_.c_str(), 0644);
  EXPECT_EQ(std::get<int>(*engine::OpenStore(path_)->Read("CarsTotalcash")), 900);
}

}  // namespace
}  // namespace ts
