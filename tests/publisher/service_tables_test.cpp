// SPDX-License-Identifier: MIT
// The publisher layer's tables: the shipped ones load, and a broken one is refused with a line
// naming its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/scratch_dir.h"
#include "content/service_tables.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

// Pins a few values of the real data, so editing a shipped table can fail here even when it still
// loads.
TEST(ServiceTables, TheShippedTablesLoad) {
  PublisherSettings s;
  std::vector<std::string> errors;
  // The streamed message is evaluated only when the assertion fails, so the empty error list of a
  // good load is not read.
  ASSERT_TRUE(content::LoadServiceTables(TS_DATA_DIR, s, errors)) << errors.front();
  EXPECT_EQ(s.TotalNotivationsCount, 1);
  EXPECT_EQ(s.duration, 48);
  EXPECT_EQ(s.pushAppIds[static_cast<int>(GameCategory::Action)],
            s.pushAppIds[static_cast<int>(GameCategory::Other)]);
  EXPECT_LE(s.UnlockAchievementsInLvls.size(), 10u);
  EXPECT_EQ(s.leaderboard.size(), 18u);
}

// Each test edits its own scratch copy of the publisher folder, so the shipped tables stay as they
// are and tests can't affect one another.
class BrokenTable : public ::testing::Test {
 protected:
  BrokenTable() : dir_("pubtables") {
    fs::copy(fs::path(TS_DATA_DIR) / "publisher", dir_.path() / "publisher",
             fs::copy_options::recursive);
  }
  void Change(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
    const fs::path p = dir_.path() / "publisher" / file;
    // The input stream is a temporary that closes at the end of this statement, before the same
    // path is opened for writing. The output stream below closes the same way, so Load reads a
    // complete file.
    nlohmann::json j = nlohmann::json::parse(std::ifstream(p));
    edit(j);
    std::ofstream(p) << j.dump(2);
  }
  std::vector<std::string> Load() {
    PublisherSettings s;
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_FALSE(content::LoadServiceTables(dir_.path(), s, errors));
    return errors;
  }
  ScratchDir dir_;
};

TEST_F(BrokenTable, MoreThanTenAchievementRaceCountsAreRejectedNamingTheFile) {
  Change("playgames.json", [](nlohmann::json& j) {
    // Eleven entries, one past the limit of ten.
    j["playgames"][0]["UnlockAchievementsInLvls"] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  });
  const auto errors = Load();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("playgames.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("at most 10"), std::string::npos) << errors[0];
}

TEST_F(BrokenTable, IdsOfTheWrongLengthAndNoCoinReminderAreRejected) {
  Change("push.json", [](nlohmann::json& j) { j["push"][0]["Racing"] = "short"; });
  Change("notifications.json", [](nlohmann::json& j) {
    // With no reminder left of kind Coins, the whole table is at fault rather than a single row.
    for (auto& r : j["notifications"]) r["kind"] = "None";
  });
  const auto errors = Load();
  // Both faults come from one load, so loading goes on past the first bad table. The notifications
  // error comes first although push.json was edited first.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"Coins\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Racing"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace ts::testing
