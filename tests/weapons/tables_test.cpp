// SPDX-License-Identifier: MIT
// The weapon table: the shipped one loads and covers every kind; a kind without its templates,
// a template the pool does not list and an unknown sound are rejected naming file and entry.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/design_tables.h"
#include "weapons_fixture.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

TEST(WeaponTables, TheShippedTableCoversEveryKindAndTheBikesGuns) {
  content::WeaponTables t;
  std::vector<std::string> errors;
  ASSERT_TRUE(content::LoadWeaponTables(TS_DATA_DIR, t, errors)) << errors.front();
  for (int i = 0; i < kWeaponKindCount; ++i) {
    const WeaponRow& r = t.kinds[static_cast<std::size_t>(i)];
    EXPECT_FALSE(r.shot.empty()) << i;
  }
  EXPECT_DOUBLE_EQ(t.kinds[0].period, 0.05);
  EXPECT_DOUBLE_EQ(t.kinds[0].enemyPeriod, 0.15);
  // No bike's own gun only pushes: it could never finish a kill mission.
  for (int n = 1; n <= content::kBikeCount; ++n) {
    const content::BikeRow* b = content::BikeRowFor(n);
    ASSERT_TRUE(b);
    EXPECT_NE(b->gun, WeaponKind::ShotGun) << b->name;
    EXPECT_NE(b->gun, WeaponKind::FlameRed) << b->name;
  }
}

TEST(WeaponTables, ParsingAKindTakesNamesAndNumbersOnly) {
  EXPECT_EQ(ParseWeaponKind("PlasmaBeamHeavy"), WeaponKind::PlasmaBeamHeavy);
  EXPECT_EQ(ParseWeaponKind("11"), WeaponKind::LaserImpulse);
  EXPECT_EQ(ParseWeaponKind("0"), WeaponKind::Vulcan);
  EXPECT_FALSE(ParseWeaponKind("12"));
  EXPECT_FALSE(ParseWeaponKind("-1"));
  EXPECT_FALSE(ParseWeaponKind("vulcan"));
  EXPECT_FALSE(ParseWeaponKind("3x"));
}

class BrokenTable : public ::testing::Test {
 protected:
  BrokenTable() {
    dir_ = fs::temp_directory_path() / ("weapons_table_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ifstream in(fs::path(TS_DATA_DIR) / "weapons.json");
    doc_ = nlohmann::json::parse(in);
  }
  ~BrokenTable() override { fs::remove_all(dir_); }
  std::vector<std::string> Load() {
    std::ofstream(dir_ / "weapons.json") << doc_.dump();
    content::WeaponTables t;
    std::vector<std::string> errors;
    EXPECT_FALSE(content::LoadWeaponTables(dir_, t, errors));
    return errors;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  fs::path dir_;
  nlohmann::json doc_;
};

TEST_F(BrokenTable, AKindWithoutItsTemplatesIsRejected) {
  doc_["kinds"][4].erase("impact");
  doc_["kinds"][7].erase("shot");
  const auto errors = Load();
  EXPECT_TRUE(Has(errors, "weapons.json: kind 5 (\"Seeker\"): field \"impact\": missing"));
  EXPECT_TRUE(Has(errors, "weapons.json: kind 8 (\"PlasmaBeam\"): field \"shot\": missing"));
}

TEST_F(BrokenTable, ATemplateThePoolDoesNotListIsRejected) {
  doc_["kinds"][0]["muzzle"] = "vulcanFlash";
  doc_["kinds"][1]["shot"] = "vulcanMuzzle";  // listed, but a muzzle flash is no projectile
  const auto errors = Load();
  EXPECT_TRUE(Has(errors,
                  "kind 1 (\"Vulcan\"): field \"muzzle\": template \"vulcanFlash\" is not "
                  "in the pool's list"));
  EXPECT_TRUE(Has(errors,
                  "kind 2 (\"SoloGun\"): field \"shot\": template \"vulcanMuzzle\" is a "
                  "muzzle, not a projectile"));
}

TEST_F(BrokenTable, ASoundWithoutSourcesAndAnUnknownFieldAreRejected) {
  doc_["kinds"][2]["shot_sound"] = "shot_missing";
  doc_["templates"][0]["speeed"] = 3;
  const auto errors = Load();
  EXPECT_TRUE(Has(errors, "kind 3 (\"Sniper\"): field \"shot_sound\": clip \"shot_missing\""));
  EXPECT_TRUE(Has(errors, "template 1 (\"vulcanProjectile\"): field \"speeed\": unknown field"));
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

// Copies in use at once when the player's gun and twelve enemy guns all fire one kind at full
// rate: shots a second (periods round up to whole frames at 60 frames per second) times the
// seconds a copy stays out. The held kinds take two copies a gun.
TEST(WeaponTables, ThePoolCoversThePlayersGunAndTwelveEnemyGunsAtFullRate) {
  const auto& t = *content::Weapons();
  auto row = [&](const std::string& res) -> const content::ShotTemplateRow& {
    const content::ShotTemplateRow* r = content::TemplateRowFor(res.substr(res.find('/') + 1));
    EXPECT_TRUE(r) << res;
    return *r;
  };
  auto rate = [](double period) { return 60.0 / std::ceil(period * 60 - 1e-9); };
  for (int i = 0; i < kWeaponKindCount; ++i) {
    const WeaponRow& k = t.kinds[static_cast<std::size_t>(i)];
    const content::ShotTemplateRow& shot = row(k.shot);
    if (!IsTimedKind(static_cast<WeaponKind>(i))) {
      EXPECT_GE(shot.count, 2 * 13) << k.shot;
      continue;
    }
    const double per_s = rate(k.period) + 12 * rate(k.enemyPeriod);
    const double out = shot.family == content::TemplateFamily::Projectile
                           ? shot.lifeTime + (shot.DelayDespawn ? shot.despawnDelay : 0)
                           : shot.despawn;
    EXPECT_GE(shot.count, std::ceil(per_s * out - 1e-9)) << k.shot;
    EXPECT_GE(row(k.muzzle).count, std::ceil(per_s * row(k.muzzle).despawn - 1e-9)) << k.muzzle;
    if (!k.impact.empty()) {
      EXPECT_GE(row(k.impact).count, std::ceil(per_s * row(k.impact).despawn - 1e-9)) << k.impact;
    }
  }
}

}  // namespace
}  // namespace ts::testing
