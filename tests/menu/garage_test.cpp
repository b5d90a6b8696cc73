// SPDX-License-Identifier: MIT
// The garage: stepping through the bikes, their ratings, buying, the profile panel and the
// head-to-head loading screen.
#include <set>
#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "menu/menuwidgets.h"
#include "menu_fixture.h"
#include "race/gamecontrol.h"

namespace ts::testing {
namespace {

// Puts the player in the garage for each test through Open(). The seed goes on to MenuTest, so a
// derived fixture can repeat one test with different random draws, and the options let another run
// the game with its interface.
class Garage : public MenuTest {
 protected:
  explicit Garage(std::uint64_t seed = 1, game::GameOptions options = {})
      : MenuTest(seed, std::move(options)) {}
  // Loads the menu, switches to the garage and waits 0.6 s before asserting that the page shows.
  // Prefs and static flags that the page reads while opening must be set before this call. It
  // returns void because a fatal gtest assertion can only be used in such a function.
  void Open() {
    Load();
    Menupage::Obj->ShowUpgradenow();
    Seconds(0.6);
    ASSERT_TRUE(Shown(Upgradepage::Obj.Get()));
  }
  Upgradepage& page() { return *Upgradepage::Obj.Get(); }
  // Reads the demonstration from its pending end: while the delayed call that silences the guns is
  // still queued, they count as firing. The string has to match the method name the page
  // schedules, or this answers false all the time.
  bool Demonstrating() { return page().IsInvoking("StopAllUpgradeGunsFire"); }
};

TEST_F(Garage, PreviousAtTheFirstBikeIsDimmedAndRestartsTheDemonstration) {
  Open();
  EXPECT_FLOAT_EQ(page().Previousbutton->color.a, 0.5f);
  EXPECT_FLOAT_EQ(page().Nextbutton->color.a, 1.0f);
  // Lets the demonstration begun by opening the page run out. Without the false result that
  // follows, the true one after the click could be left over from the opening and would prove no
  // restart.
  Seconds(2.1);
  EXPECT_FALSE(Demonstrating());
  page().Prevbuttonclicked();
  EXPECT_EQ(Upgradepage::Bikeindexvalue, 0);
  EXPECT_TRUE(Demonstrating());
  EXPECT_TRUE(Shown(page().Playbutton));
  EXPECT_FALSE(Shown(page().Buytbutton));
}

TEST_F(Garage, NextOnTheLastBikeKeepsItAndTheArrowStaysLitBelowTwentyBikes) {
  Open();
  // Fourteen clicks reach the last index from 0, so the other six push against the end and must
  // change nothing.
  for (int i = 0; i < 20; ++i) page().Nextbuttonclicked();
  EXPECT_EQ(Upgradepage::Bikeindexvalue, 14);
  EXPECT_FLOAT_EQ(page().Nextbutton->color.a, 1.0f);
  EXPECT_FLOAT_EQ(page().Previousbutton->color.a, 1.0f);
  EXPECT_TRUE(Shown(page().Buytbutton));
  EXPECT_EQ(page()._Pricetext->text, std::to_string(page().Bikescosts[14]));
  // The row eases towards x = -10 - 10 x 14.
  Seconds(3);
  EXPECT_NEAR(page().Allbikesobj->transform().position().x, -150, 0.01);
}

TEST_F(Garage, AnExactBalanceBuysTheBikeAndOneCoinShortBuysNothing) {
  Open();
  page().Nextbuttonclicked();
  const int price = page().Bikescosts[1];
  ASSERT_GT(price, 0);
  // Writes the balance straight to its key, to stand exactly one coin under the price and then
  // exactly on it. Together the two purchases pin the comparison: a balance equal to the price is
  // enough.
  PlayerPrefs::SetInt("CarsTotalcash", price - 1);
  // Buys at once, with no question first; the asking is tested through the drawn button in
  // GaragePointer.
  page().Purchasebikenow();
  EXPECT_EQ(Upgradepage::CheckCash(), price - 1);
  EXPECT_FALSE(Upgradepage::Isunlocked(1));
  EXPECT_TRUE(Shown(page().Buytbutton));
  PlayerPrefs::SetInt("CarsTotalcash", price);
  page().Purchasebikenow();
  EXPECT_EQ(Upgradepage::CheckCash(), 0);
  // The unlock text holds one digit per bike, so buying index 1 turns only the second of fifteen
  // digits to 1.
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "110000000000000");
  EXPECT_TRUE(Shown(page().Playbutton));
  EXPECT_FALSE(Shown(page().Buytbutton));
  EXPECT_EQ(page().Availablecahtext->text, "0");
}

TEST_F(Garage, ThePanelNamesTheBikeItsPlaceItsGunAndItsPriceOrOwned) {
  Open();
  EXPECT_EQ(page().Bikenametext->text, "Street Fifty");
  EXPECT_EQ(page().Bikenumbertext->text, "1 / 15");
  EXPECT_EQ(page().Guntext->text, "Vulcan");
  EXPECT_EQ(page()._Pricetext->text, "OWNED");
  page().Nextbuttonclicked();
  EXPECT_EQ(page().Bikenametext->text, "Cobalt");
  EXPECT_EQ(page().Bikenumbertext->text, "2 / 15");
  EXPECT_EQ(page()._Pricetext->text, std::to_string(page().Bikescosts[1]));
  // Bike 3 is the first whose gun is not the Vulcan: the gun's name follows the bike.
  page().Nextbuttonclicked();
  EXPECT_EQ(page().Bikenumbertext->text, "3 / 15");
  EXPECT_EQ(page().Guntext->text, WeaponDisplayName(page().UpgradeVehicleFireType[2]));
  EXPECT_NE(page().Guntext->text, "Vulcan");
  EXPECT_EQ(page()._Pricetext->text, std::to_string(page().Bikescosts[2]));
}

// The buy button as a mouse player meets it: clicked where it is drawn.
class GaragePointer : public Garage {
 protected:
  GaragePointer() : Garage(1, WithInterface()) {
    ui_ = ctx_.engine().GetSystem<engine::ui::UiSystem>();
  }
  // Finds the active object of that name in the laid-out canvases, turns the centre of its
  // rectangle into screen pixels and presses there. If several showing objects share the name, the
  // last one laid out is clicked. The starting -1 survives when nothing matches, which the
  // assertion reports.
  void Click(const std::string& name) {
    Vec2 at{-1, -1};
    for (const engine::ui::CanvasLayout& l : ui_->Layout(0, 0))
      for (const engine::ui::Node& n : l.nodes)
        if (n.object->name() == name && n.object->activeInHierarchy())
          at = l.CanvasToScreen(n.toCanvas.Apply(n.rect.center()));
    ASSERT_GE(at.x, 0) << "no " << name << " showing";
    engine::InputState& in = ctx_.engine().input();
    in.pointer = at;
    in.pointer_down = in.pointer_held = true;
    Step();
    in.pointer_held = false;
    // The release arrives one step after the press with the pointer unmoved, so the interface sees
    // a press and a release in separate frames.
    in.pointer_up = true;
    Step();
  }
  bool Asking() { return Shown(page().Confirmpopup); }
  engine::ui::UiSystem* ui_ = nullptr;
};

TEST_F(GaragePointer, BuyingSaysHowManyCoinsAreMissingAndAsksOnceBeforePaying) {
  Open();
  Click("Nextbuttonclicked");
  const int price = page().Bikescosts[1];
  PlayerPrefs::SetInt("CarsTotalcash", price - 300);
  Click("Purchasebikenow");
  EXPECT_FALSE(Asking()) << "nothing to ask with too few coins";
  EXPECT_TRUE(page().Shortfalltext->gameObject().activeInHierarchy());
  EXPECT_EQ(page().Shortfalltext->text, "Not enough coins: 300 more needed");
  EXPECT_FALSE(Upgradepage::Isunlocked(1));
  // The five spare coins make the payment visible: the balance must stay at price + 5 through
  // asking and cancelling, then drop to exactly 5, which a double charge or a missed one would not
  // give.
  PlayerPrefs::SetInt("CarsTotalcash", price + 5);
  Click("Purchasebikenow");
  ASSERT_TRUE(Asking());
  EXPECT_EQ(page().Confirmtext->text, "Buy Cobalt for " + std::to_string(price) + " coins?");
  EXPECT_FALSE(Upgradepage::Isunlocked(1)) << "asking is not buying";
  Click("Cancelpurchase");
  EXPECT_FALSE(Asking());
  EXPECT_EQ(Upgradepage::CheckCash(), price + 5);
  Click("Purchasebikenow");
  Click("Confirmpurchase");
  EXPECT_FALSE(Asking());
  EXPECT_TRUE(Upgradepage::Isunlocked(1));
  EXPECT_EQ(Upgradepage::CheckCash(), 5);
  EXPECT_TRUE(Shown(page().Playbutton));
  EXPECT_EQ(page()._Pricetext->text, "OWNED");
}

TEST_F(Garage, BuyingPastTheEndOfAShortUnlockTextGetsTheBikeForItsPrice) {
  // Runs before the short text is stored, so that any defaults it sets cannot overwrite that text.
  Upgradepage::Initializedata();
  PlayerPrefs::SetString("Carsunlocked", "1");  // an older store
  Open();
  for (int i = 0; i < 5; ++i) page().Nextbuttonclicked();
  ASSERT_TRUE(Shown(page().Buytbutton));
  PlayerPrefs::SetInt("CarsTotalcash", page().Bikescosts[5] + 7);
  page().Purchasebikenow();
  // The text grows only as far as the bike bought: "1" is filled with zeros up to index 5, which
  // then becomes 1, giving six digits and not fifteen.
  EXPECT_EQ(PlayerPrefs::GetString("Carsunlocked"), "100001");
  EXPECT_EQ(Upgradepage::CheckCash(), 7);
  EXPECT_TRUE(Shown(page().Playbutton));
}

TEST_F(Garage, RatingsReadAsWholePercentagesCutDown) {
  // 0.29, 0.57 and 0.58 times 100 fall just below their whole numbers in binary.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0 %"},   {0.5, "50 %"},   {1.0, "100 %"},  {0.999, "99 %"}, {0.75, "75 %"},
      {0.29, "29 %"}, {0.58, "58 %"},  {0.57, "57 %"},  {0.581, "58 %"}, {0.5799, "57 %"},
      {0.01, "1 %"},  {0.995, "99 %"}, {0.9999999, "99 %"}};
  // Plain truncation would show 0.29 as 28, since the product is 28.999999999999996, while
  // rounding would show 0.999 as 100. The cut therefore needs a tolerance that covers binary error
  // yet stays too small to lift 0.9999999, or 99.99999, to 100.
  for (const auto& [rating, text] : cases) EXPECT_EQ(Upgradepage::Ratingtext(rating), text);
}

TEST_F(Garage, EveryBikesRatingsReadAsTheTableMeantThem) {
  Open();
  ASSERT_EQ(page().Upgradevehicles.size(), 15u);
  EXPECT_EQ(page().Bikescosts[0], 0);
  for (std::size_t i = 0; i < 15; ++i) {
    const Upgradepage::Vehicles& v = page().Upgradevehicles[i];
    // Compares the cut-down text with a rounded percentage, which agree for ratings in whole
    // hundredths. A table entry such as 0.756 would fail, reading 75 on the panel against 76 here.
    for (double r : {v.Speed, v.Suspension, v.Powerr})
      EXPECT_EQ(Upgradepage::Ratingtext(r), std::to_string(std::lround(r * 100)) + " %")
          << "bike " << i + 1 << " rating " << r;
    EXPECT_NE(page().UpgradeVehicleFireType[i], WeaponKind::ShotGun);
    EXPECT_NE(page().UpgradeVehicleFireType[i], WeaponKind::FlameRed);
  }
  // Sets the index directly, so CheckBikes must be called to bring the panel into line with it.
  // The text then shows a percentage while the bar takes the raw fraction.
  Upgradepage::Bikeindexvalue = 3;
  page().CheckBikes();
  EXPECT_EQ(page().AssignspeedTxt->text, Upgradepage::Ratingtext(page().Upgradevehicles[3].Speed));
  EXPECT_DOUBLE_EQ(page().AssignPower->fillAmount, page().Upgradevehicles[3].Powerr);
}

TEST_F(Garage, ANameOfFourCharactersIsKeptAndThreeAreRefused) {
  // Set before Open(), because the profile panel is expected as soon as the garage opens for a
  // head-to-head player with no stored name.
  Menupage::IsMultiplayer = true;
  Open();
  ASSERT_TRUE(Shown(page().Loginscreen));
  Profilepage& profile = *Profilepage::Obj.Get();
  for (const char* short_name : {"Ace", "Zo\xc3\xab"}) {  // three characters, even in four bytes
    profile._Inputfieldref->SetText(short_name);
    profile.Continuebuttonclicked();
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Name should contain more than 3 letters"));
    EXPECT_TRUE(Shown(profile.Validationtext));
    EXPECT_FALSE(PlayerPrefs::HasKey("CarsUsername")) << short_name;
  }
  // The chosen picture is the one framed, and only it.
  auto framed = [&] {
    std::vector<int> on;
    for (std::size_t i = 0; i < profile.Userpicframes.size(); ++i)
      if (profile.Userpicframes[i]->activeSelf()) on.push_back(static_cast<int>(i));
    return on;
  };
  EXPECT_EQ(framed(), std::vector<int>{0});
  profile.Selecteduserpic(7);
  EXPECT_EQ(framed(), std::vector<int>{7});
  profile._Inputfieldref->SetText("Rider");
  EXPECT_EQ(profile._Inputfieldref->characterLimit, 16);
  profile._Inputfieldref->SetText("Rode");
  profile.Continuebuttonclicked();
  EXPECT_EQ(PlayerPrefs::GetString("CarsUsername"), "Rode");
  EXPECT_EQ(PlayerPrefs::GetInt("CarsSelecteduserpicindex"), 7);
  EXPECT_FALSE(Shown(page().Loginscreen));
  // Once a name is stored the panel never shows again.
  page().UpgradeDown();
  Seconds(1.2);
  page().Upgradeup();
  EXPECT_FALSE(Shown(page().Loginscreen));
}

TEST_F(Garage, TheRaceLoadsOverSeveralFramesBehindAFillingBar) {
  Open();
  page().Playbuttonclicked();
  ASSERT_TRUE(Shown(page().Loadingset));
  auto* bar = page().Loadingset->GetComponent<Loadingbar>();
  ASSERT_NE(bar, nullptr);
  std::vector<double> fills;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    // Leaves the loop before the bar is read: it belongs to the menu scene, and the pointer must
    // not be used once the race has replaced that scene. The limit of 60 frames turns a load that
    // never ends into a failed assertion.
    if (SceneManager::activeSceneName() == content::kRaceSceneName) break;
    EXPECT_EQ(SceneManager::activeSceneName(), content::kMenuSceneName);
    fills.push_back(bar->Fill->fillAmount);
  }
  ASSERT_EQ(SceneManager::activeSceneName(), content::kRaceSceneName);
  // Several frames of building, the bar climbing through them, and the menu on screen till the
  // swap.
  std::vector<double> climbing;
  // Keeps only values above zero that beat the highest so far: fills of 0, 0.2, 0.2, 0.5 count as
  // two steps. A bar that jumps once or stands still cannot reach the three required.
  for (double f : fills)
    if (f > 0 && (climbing.empty() || f > climbing.back())) climbing.push_back(f);
  EXPECT_GE(climbing.size(), 3u);
  EXPECT_LT(fills.back(), 1.0);
  Step();
  EXPECT_TRUE(Gamecontrol::Obj.IsLive());
  EXPECT_TRUE(UIcontrol::Obj.IsLive());
}

// Runs the wait once per seed, passing the parameter on as the game's seed, since a single draw
// could land inside the range by luck.
class VersusWait : public Garage, public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  VersusWait() : Garage(GetParam()) {}
};

TEST_P(VersusWait, LastsThreeToFiveSecondsShufflingTheOpponentEveryTenthOfASecond) {
  Upgradepage::Initializedata();
  PlayerPrefs::SetString("CarsUsername", "Rider");
  Menupage::IsMultiplayer = true;
  Open();
  page().Playbuttonclicked();
  ASSERT_TRUE(Shown(page().Multiplayerloadingset));
  EXPECT_EQ(page().Playername->text, "Rider");
  std::set<std::string> names;
  double loaded_at = -1;
  for (int frame = 0; frame < 300 && loaded_at < 0; ++frame) {
    // Reads the name before stepping, and only while the page lives, because the step may swap the
    // menu for the race.
    if (Upgradepage::Obj) names.insert(Upgradepage::Obj->AIplayername->text);
    Step();
    // Counts 0.02 s a frame, so a swap during frame index 149 gives 150 x 0.02 = 3.0 s. The loop's
    // 300 frames make 6 s, enough to measure a wait that overruns the upper bound.
    if (SceneManager::activeSceneName() == content::kRaceSceneName) loaded_at = (frame + 1) * 0.02;
  }
  ASSERT_GT(loaded_at, 0);
  // The background load takes a few frames after the wait.
  EXPECT_GE(loaded_at, 3.0);
  // The extra 0.1 s allows five frames for the load.
  EXPECT_LE(loaded_at, 5.0 + 0.1);
  // Thirty draws or more from twelve names show most of them.
  EXPECT_GE(names.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, VersusWait, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace ts::testing
