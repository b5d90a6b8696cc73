// SPDX-License-Identifier: MIT
// The publisher layer's own table: the built-in values as written in data/publisher/, and a
// broken table refused line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_dir.h"
#include "content/publisher_tables.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

// Loads the coordinator's table from JSON, once as shipped and once from a scratch copy with
// deliberate mistakes. The first test pins the shipped values and what ApplyDefaults derives from
// them, so a change to the data file must be matched here. The second checks that the loader
// reports the problems together and leaves the caller's struct alone.
TEST(CoordinatorTable, TheBuiltInValuesAreTheOnesTheCoordinatorStartsWith) {
  CoordinatorDefaults d;
  d.AdDelay = -1;  // so the table must set it
  std::vector<std::string> errors;
  ASSERT_TRUE(content::LoadPublisherTable(TS_DATA_DIR, d, errors)) << errors.front();
  EXPECT_EQ(d.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
  EXPECT_EQ(d.AdDelay, 90);
  EXPECT_FLOAT_EQ(d.menuAdDelay, 1);
  EXPECT_FLOAT_EQ(d.PopUpDelayTime, 1);
  EXPECT_FLOAT_EQ(d.MenuWaitSeconds, 8);
  EXPECT_EQ(d.RotationAdsList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.Game_Category, GameCategory::Racing);
  EXPECT_EQ(d.houseAdverts.size(), 4u);
  AdSettings a;
  ApplyDefaults(d, a);
  // Minus the AdDelay of 90 that the table has just set.
  EXPECT_FLOAT_EQ(a.LastAdShownTime, -90);
}

TEST(CoordinatorTable, EveryProblemIsALineNamingItsField) {
  const ScratchDir scratch("coordinator-table");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "publisher");
  std::ifstream in(fs::path(TS_DATA_DIR) / "publisher/coordinator.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // A failed ASSERT leaves only this lambda; the test runs on, already marked as failed.
  auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("\"AdInPages\": [1, 0, 0, 4, 0, 6]", "\"AdInPages\": [1, 0, 0, 4, 0]");
  replace("\"fillRate\": 0.9", "\"fillRate\": 2");
  replace("\"RotationAdsList\": [1, 2, 3]", "\"RotationAdsList\": [1, 7]");
  // Renaming a field gives two problems, one missing name and one unknown name, so four edits lead
  // to five expected fields.
  replace("\"PopUpDelayTime\": 1", "\"PopUpDelay\": 1");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(dir / "publisher/coordinator.json") << text;
  CoordinatorDefaults d;
  d.RateCoins = 12345;
  std::vector<std::string> errors;
  EXPECT_FALSE(content::LoadPublisherTable(dir, d, errors));
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  for (const char* field : {"\"AdInPages\"", "\"fillRate\"", "\"RotationAdsList[1]\"",
                            "\"PopUpDelayTime\"", "\"PopUpDelay\""})
    EXPECT_NE(all.find(field), std::string::npos) << field << " in\n" << all;
  EXPECT_EQ(d.RateCoins, 12345);  // nothing of a broken table is taken
}

}  // namespace
}  // namespace ts::testing
