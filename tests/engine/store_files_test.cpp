// SPDX-License-Identifier: MIT
// Files the store meets that are not quite its own: another program's database, rows written by
// another version or tool that the game cannot read, and the services file's faults, told by
// what they really touch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/logged_test.h"
#include "common/scratch_dir.h"
#include "engine/services/services_file.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "menu/upgradepage.h"
#include "platform/store.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// Each test puts a database on disk, by raw SQLite or through the store itself, opens it with
// `engine::OpenStore`, and checks what the log, PlayerPrefs and the bytes on disk then say. `Sql`
// and `Rows` go round the store on connections of their own, so a file is judged by what SQLite
// finds in it and not by the code under test. A TestContext takes the opened store and stands
// behind the PlayerPrefs calls. Where the file is inspected afterwards, the context sits in a
// block of its own, so that it is gone before the raw queries look.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs `sql` on the file at `path` as another program would.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the test that called it goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  // `sql` may hold several statements: sqlite3_exec runs them in turn and stops at the first that
  // fails. `err` stays null on success, hence the fallback in the message.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // sqlite3_free takes null, so the message is freed without asking whether there was one.
  sqlite3_free(err);
  sqlite3_close(db);
}

// The rows of a query, each as its columns joined by '|' (typeof-tagged where it matters).
std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> out;
  // Opened read-only so that looking at a missing file cannot create it. A failure to open or
  // prepare gives an empty list, which matches none of the lists the tests expect.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // SQLite turns numbers into text here, so 2.5 comes back as "2.5". The pointer holds only
        // until the next step, and the text is copied into `row` before that.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        if (c) row += '|';
        // SQL NULL comes as a null pointer. The word NULL stored as text would look the same,
        // which is why queries that care also select typeof().
        row += t ? t : "NULL";
      }
      out.push_back(row);
    }
  }
  // The statement must go before the connection, since sqlite3_close refuses while one is still
  // open. After a failed prepare `st` is null, which finalize accepts.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// GoogleTest builds a new fixture for each test, so each starts with a scratch directory of its
// own.
class StoreFilesTest : public testing::LoggedTest {
 protected:
  std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }
  // Sorted because directory iteration has no promised order. Only the top level is listed.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Counts Error lines containing `part` anywhere in their text; each comparison adds 0 or 1.
  int ErrorsNaming(const std::string& part) const {
    int n = 0;
    for (const auto& l : log_.lines)
      n += l.level == LogLevel::Error && l.text.find(part) != l.text.npos;
    return n;
  }
  testing::ScratchDir scratch_{"ts-store-files"};
  // Bound to what `scratch_` returns, so `scratch_` must stay declared above it: members are
  // initialised in that order.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(StoreFilesTest, AnotherProgramsDatabaseIsLeftUntouchedAndNothingIsWrittenIntoIt) {
  ExpectError("is another program's database");
  // Each case is foreign for a different reason. The second has the right table and columns but
  // another application id (1234 is 0x4d2), and the fourth has a fitting `prefs` table with a view
  // beside it, so a matching table alone is not enough to make a file ours.
  const struct {
    const char* what;
    const char* sql;
    const char* said;
  } cases[] = {
      {"its own table", "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('ann')",
       "it holds the table 'contacts'"},
      {"its own mark", "PRAGMA application_id = 1234; CREATE TABLE prefs (key, ival, sval)",
       "its application id is 0x4d2"},
      {"a table of our name with other columns",
       "CREATE TABLE prefs (id INTEGER, payload BLOB); INSERT INTO prefs VALUES (1, x'00')",
       "its table 'prefs' has the columns id,payload"},
      {"ours beside its own",
       "CREATE TABLE prefs (key TEXT, ival, sval); CREATE VIEW v AS SELECT 1",
       "it holds the view 'v'"},
  };
  int n = 0;
  // The cases share one directory, so each file gets a numbered name, other1.db onwards, by which
  // its neighbours can be told apart below.
  for (const auto& c : cases) {
    const std::string name = "other" + std::to_string(++n) + ".db";
    const std::string path = PathIn(name);
    Sql(path, c.sql);
    // Taken once the raw connection has closed and before the store opens, so a difference later
    // can only come from the store's run.
    const std::string before = Slurp(path);
    {
      engine::TestContext ctx(1, engine::OpenStore(path));
      EXPECT_EQ(ErrorsNaming(path), 1) << c.what << ": one clear line";
      EXPECT_TRUE(log_.Contains(LogLevel::Error, c.said)) << c.what;
      EXPECT_NE(PlayerPrefs::SaveProblem().find("another program's database"), std::string::npos)
          << c.what << ": said on screen: " << PlayerPrefs::SaveProblem();
      Upgradepage::Initializedata();
      Upgradepage::Addcash(250);
      // The balance starts at 0 in memory, so adding 250 gives exactly 250.
      EXPECT_EQ(Upgradepage::CheckCash(), 250) << c.what << ": the run plays on in memory";
      EXPECT_GT(PlayerPrefs::FailedWrites(), 0) << c.what;
    }
    // Compared after the context is gone, so that anything written while closing would show as
    // well.
    EXPECT_EQ(Slurp(path), before) << c.what << ": not a byte changed";
    // Counts names that begin with this file's name. A journal or a renamed copy such as
    // other1.db-something would make it 2, and a file moved away would make it 0.
    const auto names = DirEntries();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const std::string& f) { return f.rfind(name, 0) == 0; }),
              1)
        << c.what << ": not moved, nothing beside it";
  }
}

TEST_F(StoreFilesTest, OurFilesAreMarkedAndAnUnmarkedStoreOfOursIsStillOurs) {
  // A store from before files were marked: nothing but our table.
  const std::string old = PathIn("old.db");
  Sql(old,
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT);"
      "INSERT INTO prefs VALUES ('CarsTotalcash', 900, NULL)");
  const std::string fresh = PathIn("fresh.db");
  for (const std::string& path : {old, fresh}) {
    auto store = engine::OpenStore(path);
    EXPECT_TRUE(store->problem().empty()) << path << ": " << store->problem();
    EXPECT_TRUE(store->Write("IsRated", std::string("true"))) << path;
  }
  // Read back by raw SQL after both stores have closed: the old file and the new one must carry
  // the same mark.
  for (const std::string& path : {old, fresh})
    EXPECT_EQ(Rows(path, "PRAGMA application_id"), std::vector<std::string>{"1414747213"}) << path;
  // Marking the old file must not cost it the row it already had.
  EXPECT_EQ(std::get<int>(*engine::OpenStore(old)->Read("CarsTotalcash")), 900);
}

// One run writes good values, raw SQL spoils four of them, and a second run reads and overwrites
// them. The spoiled values must end up in `set_aside` with the kind they had.
TEST_F(StoreFilesTest, RowsTheGameCannotReadAreKeptAsideOnceWithOneLogLine) {
  const std::string path = PathIn("progress.db");
  {
    engine::TestContext ctx(1, engine::OpenStore(path));
    Upgradepage::Initializedata();
    PlayerPrefs::SetString("IsRated", "true");
    PlayerPrefs::SetString("firstTime", "false");  // the notification scheduler's
  }
  // Another version or tool wrote what this one cannot read.
  Sql(path,
      "UPDATE prefs SET ival = NULL, sval = 'lots' WHERE key = 'CarsTotalcash';"
      "UPDATE prefs SET ival = 99999999999 WHERE key = 'CarsTotalchallengesunlocked';"
      "UPDATE prefs SET ival = 2.5 WHERE key = 'CarsSelecteduserpicindex';"
      "UPDATE prefs SET ival = NULL, sval = NULL WHERE key = 'IsRated';");
  {
    engine::TestContext ctx(1, engine::OpenStore(path));
    // What a bad read gives stays as it was: a number key holding text reads as the default,
    // a value of no kind the game knows as absent.
    EXPECT_EQ(Upgradepage::CheckCash(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("CarsTotalchallengesunlocked"));
    // Asked twice on purpose: the count of warnings at the end would be 2 if each read logged.
    EXPECT_FALSE(PlayerPrefs::HasKey("CarsTotalchallengesunlocked")) << "and logs once";
    Upgradepage::Initializedata();  // first-run values for the keys that read as absent
    Upgradepage::Addcash(250);
    PlayerPrefs::SetString("IsRated", "false");
    Upgradepage::Addcash(5);  // a second write of the same key keeps nothing more
    // The first race's number over the scheduler's text: that key is either kind by design.
    PlayerPrefs::EitherKind("firstTime");
    PlayerPrefs::SetInt("firstTime", 1);
    // The text balance read as 0, so 0 + 250 + 5 gives 255.
    EXPECT_EQ(Upgradepage::CheckCash(), 255);
    EXPECT_EQ(PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked), 1);
    // Keeping an old value aside is part of a successful write and does not count as a failed one.
    EXPECT_EQ(PlayerPrefs::FailedWrites(), 0);
  }
  // Each row reads key, kind and value of `ival`, then kind and value of `sval`. 99999999999 is a
  // valid integer to SQLite but beyond a 32-bit int. For IsRated both columns were null, and even
  // that row is kept.
  EXPECT_EQ(Rows(path,
                 "SELECT key, typeof(ival), ival, typeof(sval), sval FROM set_aside "
                 "ORDER BY key"),
            (std::vector<std::string>{
                "CarsSelecteduserpicindex|real|2.5|null|NULL",
                "CarsTotalcash|null|NULL|text|lots",
                "CarsTotalchallengesunlocked|integer|99999999999|null|NULL",
                "IsRated|null|NULL|null|NULL",
            }));
  for (const char* key :
       {"CarsTotalcash", "CarsTotalchallengesunlocked", "CarsSelecteduserpicindex", "IsRated"}) {
    // Counted over the whole test, so the reads, the keep-aside and the later writes of a key
    // share one warning between them.
    int lines = 0;
    for (const auto& l : log_.lines)
      lines += l.level == LogLevel::Warning && l.text.find(key) != l.text.npos;
    EXPECT_EQ(lines, 1) << key << ": logged once";
  }
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "'CarsTotalcash' in " + path + " held 'lots'"));
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "holds 99999999999"));
  // Keys of the kind they always had are written in place, with nothing kept aside.
  EXPECT_EQ(Rows(path,
                 "SELECT count(*) FROM set_aside WHERE key IN ('Carsunlocked', "
                 "'firstTime')"),
            std::vector<std::string>{"0"});
  EXPECT_FALSE(log_.Contains(LogLevel::Warning, "firstTime"));
}

TEST_F(StoreFilesTest, AKeepAsideAndItsWriteLandTogetherInABatch) {
  // The store first gets text under a key that the batch then writes as a number, so the batch has
  // an old value to keep.
  const std::string path = PathIn("progress.db");
  { engine::OpenStore(path)->Write("CarsTotalcash", std::string("lots")); }
  {
    engine::TestContext ctx(1, engine::OpenStore(path));
    PlayerPrefs::Batch()
        .SetString("Carsunlocked", "110000000000000")
        .SetInt("CarsTotalcash", 7)
        .Commit();
  }
  // One row only: Carsunlocked had no earlier value, so there was nothing of it to keep.
  EXPECT_EQ(Rows(path, "SELECT key, sval FROM set_aside"),
            std::vector<std::string>{"CarsTotalcash|lots"});
  EXPECT_EQ(std::get<int>(*engine::OpenStore(path)->Read("CarsTotalcash")), 7);
}

TEST_F(StoreFilesTest, ServicesFileFaultsSayThatProgressIsNotAffected) {
  const std::string progress = PathIn("progress.db");
  const std::string services = engine::ServicesFile::PathFor(progress);
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas below can capture nothing and get the path as their
    // argument.
    void (*make)(const std::string& path);
    const char* said;
  } cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directories(p); },
       "is a directory, not a services file"},
      {"another program's database",
       [](const std::string& p) { Sql(p, "CREATE TABLE contacts (name TEXT)"); },
       "is another program's database"},
      {"not a database", [](const std::string& p) { std::ofstream(p) << std::string(5000, 'x'); },
       "is not a readable store"},
  };
  for (const auto& c : cases) {
    // The directory is emptied for each case because the services path is the same each time: the
    // folder made by the first case would stop the next from creating a file there.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(services);
    ExpectError(c.said);
    // `log_` gathers lines across all the cases, so the search starts after those already there.
    const std::size_t from = log_.lines.size();
    engine::TestContext ctx(1, engine::OpenStore(progress));
    engine::ServicesFile file;
    file.Open(progress);
    bool told = false;
    for (std::size_t i = from; i < log_.lines.size(); ++i) {
      const auto& l = log_.lines[i];
      // Lines that do not name the services file are skipped; the wording rules below are for its
      // own errors.
      if (l.level != LogLevel::Error || l.text.find(services) == l.text.npos) continue;
      EXPECT_EQ(l.text.rfind("services file: ", 0), 0u) << c.what << ": " << l.text;
      EXPECT_EQ(l.text.find("progress of this run"), l.text.npos) << c.what << ": " << l.text;
      // One and the same line must give the fault and say how progress stands; two lines with half
      // each would not do.
      told |= l.text.find(c.said) != l.text.npos && l.text.find("progress is") != l.text.npos;
    }
    EXPECT_TRUE(told) << c.what;
    EXPECT_TRUE(PlayerPrefs::SaveProblem().empty()) << c.what << ": progress saves";
    EXPECT_TRUE(PlayerPrefs::StoreNotice().empty()) << c.what;
  }
}

}  // namespace
}  // namespace ts
