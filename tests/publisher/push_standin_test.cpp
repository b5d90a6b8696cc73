// SPDX-License-Identifier: MIT
// The push service's stand-in: what it accepts, what it refuses, and how notifications reach
// the tray and the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/scratch_dir.h"
#include "platform/push.h"
#include "publisher/services_fixture.h"

namespace ts::testing {
namespace {

class PushStandInTest : public ServicesTest {
 protected:
  std::string Request(nlohmann::json change = nlohmann::json::object()) {
    nlohmann::json j = {{"contents", {{"en", "Your bike misses you"}}},
                        {"include_player_ids", {push().playerId()}},
                        {"send_after", Date::UniversalFull(At(kMonday10, 2))},
                        {"data", {{"coins", "200"}}}};
    // Each change replaces a whole top-level field, and a null one removes it: send_after with
    // null gives a request with no time at all.
    for (auto& [k, v] : change.items()) {
      if (v.is_null())
        j.erase(k);
      else
        j[k] = v;
    }
    return j.dump();
  }
  // Posts and runs the frame its answer comes on.
  std::pair<bool, std::string> Post(const std::string& request) {
    // The marker text tells an answer that has not come from a refusal. The callback writes to
    // this local by reference, so the frame that brings the answer must run before the return.
    std::pair<bool, std::string> got{false, "no answer"};
    PushService::PostNotification(request, [&](bool ok, const std::string& r) { got = {ok, r}; });
    EXPECT_EQ(got.second, "no answer") << "answered inside the call";
    ctx_.StepFrames(1);
    return got;
  }
  const std::string kAppId = "0d7e5a6c-93b1-4f0e-8f21-6a3c2b9d41e7";
};

TEST_F(PushStandInTest, UniversalFormIsTheLongEnglishPatternAndReadsBackExactly) {
  EXPECT_EQ(Date::UniversalFull(kMonday10), "Monday, 02 March 2026 10:00:00");
  EXPECT_EQ(Date::ParseUniversalFull("Monday, 02 March 2026 10:00:00"), kMonday10);
  // Among these are a weekday that does not fit the date, a time without seconds and text after
  // the end: the whole string must match the one form.
  for (const char* bad : {"Tuesday, 02 March 2026 10:00:00", "Monday, 02 March 2026 10:00",
                          "2026-03-02T10:00:00Z", "Monday, 02 March 2026 10:00:00 extra", ""})
    EXPECT_FALSE(Date::ParseUniversalFull(bad)) << bad;
}

TEST_F(PushStandInTest, LocalTimeKeepsItsOffsetAndReadsBackToTheSameInstant) {
  // The offset is minus 330 minutes, or 5 h 30 min behind, so 10:00 universal time reads 04:30
  // locally.
  SetNow(kMonday10, std::chrono::minutes{-330});
  EXPECT_EQ(Date::LocalIso(kMonday10), "2026-03-02T04:30:00-05:30");
  EXPECT_EQ(Date::ParseIso("2026-03-02T04:30:00-05:30"), kMonday10);
  EXPECT_EQ(Date::ParseIso("2026-03-02T10:00:00Z"), kMonday10);
  for (const char* bad :
       {"2026-03-02 10:00:00", "2026-03-02T10:00:00", "garbage", "2026-03-02T10:00:00+25:00"})
    EXPECT_FALSE(Date::ParseIso(bad)) << bad;
}

TEST_F(PushStandInTest, StartsOnlyWithA36CharacterApplicationId) {
  ExpectError("is not 36 characters");
  EXPECT_FALSE(PushService::Init("short", nullptr, nullptr));
  EXPECT_FALSE(PushService::IsStarted());
  EXPECT_TRUE(PushService::Init(kAppId, nullptr, nullptr));
}

TEST_F(PushStandInTest, PlayerIdIsMadeOnceAndTheTokenIsAbsentWhenUnregistered) {
  const std::string id = push().playerId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(push().playerId(), id);
  std::string player, token = "unset";
  push().SetMode(engine::PushMode::Unregistered);
  PushService::IdsAvailable([&](const std::string& p, const std::string& t) {
    player = p;
    token = t;
  });
  EXPECT_EQ(token, "unset");
  ctx_.StepFrames(1);
  EXPECT_EQ(player, id);
  EXPECT_EQ(token, "");
}

TEST_F(PushStandInTest, RefusesARequestForAnotherPlayerAnUnreadableTimeOrExtraFields) {
  ASSERT_TRUE(PushService::Init(kAppId, nullptr, nullptr));
  const struct {
    const char* what;
    nlohmann::json change;
  } cases[] = {
      {"another player", {{"include_player_ids", {"someone-else"}}}},
      {"two players", {{"include_player_ids", {push().playerId(), push().playerId()}}}},
      {"ISO time", {{"send_after", "2026-03-02T12:00:00Z"}}},
      {"no time", {{"send_after", nullptr}}},
      {"extra field", {{"headings", {{"en", "Hi"}}}}},
      {"two languages", {{"contents", {{"en", "Hi"}, {"fr", "Salut"}}}}},
      {"number in data", {{"data", {{"coins", 200}}}}},
  };
  // Every case changes one field of a request that passes unchanged after the loop, so each
  // refusal comes from that change. In the data, the number 200 is refused where the text 200
  // passes.
  for (const auto& c : cases) {
    auto [ok, why] = Post(Request(c.change));
    EXPECT_FALSE(ok) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  EXPECT_TRUE(Post(Request()).first);
  EXPECT_TRUE(Post(Request({{"data", nullptr}})).first) << "data is optional";
}

TEST_F(PushStandInTest, DueNotificationsReachTheTrayAtStartAndDuringPlayAreReceived) {
  ASSERT_TRUE(PushService::Init(kAppId, nullptr, nullptr));
  ASSERT_TRUE(Post(Request()).first);  // due two hours ahead
  SetNow(At(kMonday10, 3));            // the next start, three hours later
  std::vector<std::string> received;
  // Starting again with the clock past the due time puts the notice in the tray without calling
  // the receiver.
  ASSERT_TRUE(PushService::Init(
      kAppId, [&](const PushNotification& n) { received.push_back(n.body); }, nullptr));
  ASSERT_EQ(PushService::Tray().size(), 1u);
  EXPECT_EQ(PushService::Tray()[0].additionalData.at("coins"), "200");
  ctx_.StepFrames(1);
  EXPECT_TRUE(received.empty()) << "delivered at start, so not received in play";

  // This one falls due during play: 1 s later nothing has come, and by 3 s it has been received
  // once and joins the first in the tray.
  ASSERT_TRUE(
      Post(Request({{"send_after", Date::UniversalFull(Date::Now() + std::chrono::seconds{2})}}))
          .first);
  ctx_.StepSeconds(1);
  EXPECT_TRUE(received.empty());
  ctx_.StepSeconds(2);
  EXPECT_EQ(received, std::vector<std::string>{"Your bike misses you"});
  EXPECT_EQ(PushService::Tray().size(), 2u);
}

TEST_F(PushStandInTest, OpeningReportsItsDataOnTheNextFrame) {
  std::map<std::string, std::string> data;
  ASSERT_TRUE(PushService::Init(kAppId, nullptr,
                                [&](const PushNotification& n) { data = n.additionalData; }));
  ASSERT_TRUE(Post(Request({{"send_after", Date::UniversalFull(Date::Now())}})).first);
  ctx_.StepFrames(1);
  ASSERT_TRUE(PushService::OpenFromTray(0));
  EXPECT_FALSE(PushService::OpenFromTray(1));
  EXPECT_TRUE(data.empty());
  ctx_.StepFrames(1);
  EXPECT_EQ(data.at("coins"), "200");
}

TEST_F(PushStandInTest, AFailingServiceRefusesEveryPost) {
  push().SetMode(engine::PushMode::Failing);
  EXPECT_FALSE(Post(Request()).first);
}

TEST_F(PushStandInTest, TheServicesFileKeepsEverythingAcrossRunsAndAnUnreadableOneIsMovedAside) {
  ScratchDir dir("push");
  const std::string progress = (dir.path() / "progress.db").string();
  // Opened before the id is first asked for, so that the id and the scheduled post both end up in
  // this file.
  file().Open(progress);
  const std::string id = push().playerId();
  ASSERT_TRUE(PushService::Init(kAppId, nullptr, nullptr));
  ASSERT_TRUE(Post(Request()).first);

  // A second context on the same path plays the program's next run; an equal id there means it was
  // read back and not made anew.
  engine::TestContext next;
  auto& next_file = next.engine().state<engine::ServicesFile>();
  next_file.Open(progress);
  EXPECT_EQ(next.engine().state<engine::PushStandIn>().playerId(), id);
  EXPECT_EQ(next_file.Json("push.scheduled", nlohmann::json::array()).size(), 1u);
  EXPECT_FALSE(next_file.store().HasKey("NotificationTime")) << "the game's keys stay out";

  const std::string broken = (dir.path() / "broken.db").string();
  // The temporary stream closes at the end of this statement, so the junk is on disk before Open
  // reads it.
  std::ofstream(engine::ServicesFile::PathFor(broken)) << std::string(4096, 'x');
  ExpectError("moved it to");
  engine::ServicesFile fresh;
  fresh.Open(broken);
  EXPECT_TRUE(fresh.store().Entries().empty());
  int aside = 0;
  // Counts the files whose names start with this prefix: find gives 0 only for a match at the very
  // start, and whatever follows the prefix is left open.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().filename().string().find("broken.db.services.db.unreadable") == 0;
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace ts::testing
