// SPDX-License-Identifier: MIT
// The play-games wrapper against the service's stand-in: sign-in at the first menu,
// achievements by the races of this process, scores and the two screens.
#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/playgames.h"
#include "platform/store.h"
#include "publisher/playservicescontroller.h"
#include "publisher/services_fixture.h"

namespace ts::testing {
namespace {

class PlayServicesTest : public ServicesTest {
 protected:
  PlayServicesTest() {
    for (int i = 0; i < 10; ++i) ids_.push_back(fmt::format("CgkIach{:02d}ievementA", i));
    games().SetCatalogue(ids_, "CgkIlead3rboardBB1");
  }
  // The fields are filled before the first frame is stepped, so whatever the controller does on
  // that frame finds them set. With the default list, race 5 sits at index 1 and so pairs with
  // ids_[1].
  PlayServicesController& Make(std::vector<int> levels = {1, 5, 10}) {
    auto* c = CreateObject("PlayServicesController")->AddComponent<PlayServicesController>();
    c->UnlockAchievementsInLvls = std::move(levels);
    for (std::size_t i = 0; i < 10; ++i) c->AchievementIdSettings[i] = ids_[i];
    c->LeaderboardId = "CgkIlead3rboardBB1";
    ctx_.StepFrames(1);
    return *c;
  }
  // The accepting rule goes in before the sign-in is asked for, so the test need not answer a
  // dialog. The check is an EXPECT because gtest's ASSERT macros can be used only in functions
  // returning void.
  PlayServicesController& SignedIn() {
    games().SetSignInAnswer(engine::SignInAnswer::Accept);
    PlayServicesController& c = Make();
    c.CheckAutoSignIn();
    ctx_.StepFrames(3);
    EXPECT_TRUE(PlayGames::IsAuthenticated());
    return c;
  }
  int Unlocked() {
    int n = 0;
    // An achievement carries an unlock time only once it is unlocked, so has_value adds 1 or 0.
    for (const auto& a : PlayGames::Achievements()) n += a.unlocked.has_value();
    return n;
  }
  std::vector<std::string> ids_;
};

TEST_F(PlayServicesTest, FirstMenuAsksInteractivelyAndSuccessIsStored) {
  PlayServicesController& c = Make();
  c.CheckAutoSignIn();
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::SignIn);
  // No rule was set for the answer, so the dialog stays up until the test accepts it by hand.
  PlayGames::AnswerSignIn(true);
  ctx_.StepFrames(1);
  EXPECT_TRUE(PlayGames::IsAuthenticated());
  EXPECT_EQ(PlayerPrefs::GetString("IsGoogleAuthenticate"), "true");
}

TEST_F(PlayServicesTest, TheMenuAgainInTheSameProcessDoesNotAskAgain) {
  games().SetSignInAnswer(engine::SignInAnswer::Decline);
  PlayServicesController& c = Make();
  c.CheckAutoSignIn();
  ctx_.StepFrames(3);
  c.CheckAutoSignIn();
  ctx_.StepFrames(3);
  EXPECT_EQ(games().signInDialogs(), 1);
  EXPECT_FALSE(PlayGames::IsAuthenticated());
  // The fallback lets this pass whether a refusal stores false or leaves the key unset.
  EXPECT_EQ(PlayerPrefs::GetString("IsGoogleAuthenticate", "false"), "false")
      << "asked again at the next start";
}

TEST_F(PlayServicesTest, AfterOneSuccessLaterStartsSignInSilently) {
  // Two memories stand in for an earlier success: the game's flag here and the service's account
  // below.
  PlayerPrefs::SetString("IsGoogleAuthenticate", "true");
  file().SetText("games.account", "player");  // the service remembers the account
  PlayServicesController& c = Make();
  c.CheckAutoSignIn();
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::None);
  EXPECT_FALSE(PlayGames::IsAuthenticated()) << "answers on a later frame";
  ctx_.StepFrames(1);
  EXPECT_TRUE(PlayGames::IsAuthenticated());
  EXPECT_EQ(games().signInDialogs(), 0);
}

TEST_F(PlayServicesTest, TheFifthRaceUnlocksAchievementOneAndTheFourthNothing) {
  PlayServicesController& c = SignedIn();
  c.Check_UnlockAchievement(4);
  ctx_.StepFrames(1);
  EXPECT_EQ(Unlocked(), 0);
  // The clock moves five hours on before the fifth race, so the unlock time checked below must
  // come from the moment of that report.
  SetNow(At(kMonday10, 5));
  c.Check_UnlockAchievement(5);
  ctx_.StepFrames(1);
  const auto all = PlayGames::Achievements();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(Unlocked(), 1);
  ASSERT_TRUE(all[1].unlocked);
  EXPECT_EQ(*all[1].unlocked, At(kMonday10, 5));
}

TEST_F(PlayServicesTest, NothingIsReportedOrQueuedWhileSignedOut) {
  games().SetSignInAnswer(engine::SignInAnswer::Decline);
  PlayServicesController& c = Make();
  c.CheckAutoSignIn();
  ctx_.StepFrames(3);
  // Race 1 is in the default list, so it would unlock something if the player were signed in.
  c.Check_UnlockAchievement(1);
  c.SubmitScoreToLB(300);
  ctx_.StepFrames(3);
  EXPECT_EQ(Unlocked(), 0);
  EXPECT_TRUE(PlayGames::TopScores("CgkIlead3rboardBB1").empty());
}

TEST_F(PlayServicesTest, ScoresReachTheLeaderboardAsTheTopTenWithDates) {
  PlayServicesController& c = SignedIn();
  // Twelve scores from 100 to 1200 go in, an hour apart; the ten kept run from 1200 down to 300,
  // so 100 and 200 drop out.
  for (int i = 1; i <= 12; ++i) {
    SetNow(At(kMonday10, i));
    c.SubmitScoreToLB(i * 100);
    ctx_.StepFrames(1);
  }
  const auto top = PlayGames::TopScores("CgkIlead3rboardBB1");
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0].score, 1200);
  EXPECT_EQ(top[0].when, At(kMonday10, 12));
  EXPECT_EQ(top[9].score, 300);
}

TEST_F(PlayServicesTest, TheLeaderboardButtonWhileSignedOutAsksToSignInAndShowsNoScreen) {
  PlayServicesController& c = Make();
  c.ShowLeaderBoards();
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::SignIn);
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Cannot show leaderboard: not authenticated"));
  PlayGames::AnswerSignIn(false);
  ctx_.StepFrames(1);
  c.ShowAchievements();
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Cannot show Achievements, not logged in"));
  // The whole record is searched, so a board that opened and was then replaced would still be
  // caught.
  for (PlayGames::Screen s : games().screensShown()) EXPECT_EQ(s, PlayGames::Screen::SignIn);
}

TEST_F(PlayServicesTest, SignedInTheButtonsOpenTheTwoScreens) {
  PlayServicesController& c = SignedIn();
  c.ShowLeaderBoards();
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::Leaderboard);
  c.ShowAchievements();
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::Achievements);
}

// The first menu of each start offers the sign-in; after two refusals the service stops offering
// it unasked (the counter outlives the process, as the service's own memory does), while the
// player's own press still gets the dialog.
TEST_F(PlayServicesTest, TwoRefusalsEndTheUnaskedOfferButAPressStillAsks) {
  // Each pass plays one start with a fresh controller: passes 0 and 1 refuse the dialog, and pass
  // 2 must see none.
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    PlayServicesController& c = Make();
    c.CheckAutoSignIn();
    ctx_.StepFrames(1);
    if (start < 2) {
      ASSERT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::SignIn);
      PlayGames::AnswerSignIn(false);
    } else {
      EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::None) << "offered a third time";
    }
    ctx_.StepFrames(2);
    Destroy(&c.gameObject());
    ctx_.StepFrames(1);
  }
  EXPECT_EQ(games().signInDialogs(), 2);
  PlayServicesController& c = Make();
  c.ShowAchievements();
  EXPECT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::SignIn);
}

// Signing in from a button does what the button asked once the sign-in succeeds.
struct ButtonCase {
  // A pointer to member lets one test body call either button's method on the controller it
  // builds.
  void (PlayServicesController::*press)();
  PlayGames::Screen screen;
};
class SignInFromAButton : public PlayServicesTest,
                          public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SignInFromAButton, OpensTheScreenTheButtonAskedFor) {
  PlayServicesController& c = Make();
  (c.*GetParam().press)();
  ASSERT_EQ(PlayGames::ShownScreen(), PlayGames::Screen::SignIn);
  PlayGames::AnswerSignIn(true);
  ctx_.StepFrames(3);
  EXPECT_EQ(PlayGames::ShownScreen(), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SignInFromAButton,
    ::testing::Values(
        ButtonCase{&PlayServicesController::ShowAchievements, PlayGames::Screen::Achievements},
        ButtonCase{&PlayServicesController::ShowLeaderBoards, PlayGames::Screen::Leaderboard}));

}  // namespace
}  // namespace ts::testing
