// SPDX-License-Identifier: MIT
// The loader's start reading its configuration from a server on the loopback interface through
// the curl backend: documents and picture taken, links that are not the web's never followed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/testing/loopback_server.h"
#include "publisher/coordinator_fixture.h"

namespace ts::testing {
namespace {

class LoaderServerTest : public CoordinatorTest {
 protected:
  LoaderServerTest() {
    // The real backend in place of the scripted one.
    web_->PlugBackend(engine::MakeCurlBackend());
    web_->settings().connect_timeout = 1;
    web_->settings().total_timeout = 2;
  }
  // Starts a second start (gift given) against the server and runs frames, a millisecond of real
  // time apart, until both documents and their fetches are done and the menu is in.
  XMLReader& StartAgainstServer() {
    EXPECT_TRUE(server_.Start());
    content::SetPublisherBase(server_.Url("/"));
    BuildGiftGiven();
    XMLReader* reader = AdManager::instance->gameObject().GetComponent<XMLReader>();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ctx_.StepFrames(1);
    while ((reader->busy() > 0 || SceneManager::activeSceneNumber() != 1) &&
           std::chrono::steady_clock::now() < end) {
      ctx_.StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(reader->busy(), 0);
    return *reader;
  }
  engine::LoopbackServer server_;
  std::atomic<int> picture_fetches_{0};  // counted on the server's thread
};

TEST_F(LoaderServerTest, ADesktopStartTakesBothDocumentsAndThePictureFromTheServer) {
  server_.server().Get("/ads2018/allcomman.xml",
                       [](const httplib::Request&, httplib::Response& res) {
                         res.set_content(R"(<GameData><PopUpLvls RateInLvls="7" ShareInLvls="8"/>
        <Coins RateCoins="1" ShareCoins="2"/><AdType RotationType="2_1" RotationRewardType="1"/>
        <Desc RateDesc="r" ShareDesc="s"/>
        <Addelay lcaddelay="1" lfaddelay="1" prelfdelay="1" upldelay="1" Addelay="30"/>
        <shareLink urlFB="https://x.example/"/><AdIn pages="1_0_0_4_0_6"/></GameData>)",
                                         "text/xml");
                       });
  server_.server().Get("/ads2018/Racing.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"(<games><common mimg="menu.png" linkto="https://game.example/"/></games>)",
                    "text/xml");
  });
  server_.server().Get("/ads2018/menu.png",
                       [this](const httplib::Request&, httplib::Response& res) {
                         ++picture_fetches_;
                         res.set_content(PngBytes(16, 8), "image/png");
                       });
  XMLReader& r = StartAgainstServer();
  AdManager& m = *AdManager::instance;
  EXPECT_EQ(r.commonState, ConfigState::Applied);
  EXPECT_EQ(r.menuAdState, ConfigState::Applied);
  EXPECT_EQ(m.Ads.RatingPopInLevels, (std::vector<int>{7}));
  EXPECT_EQ(m.Ads.AdDelay, 30);
  EXPECT_EQ(m.AdIndexAtRAdsList, 0);  // the rotation starts over on the new list
  EXPECT_EQ(picture_fetches_, 1);
  ASSERT_TRUE(m.Ads.menuAdImg);
  EXPECT_EQ(m.Ads.menuAdImg->width(), 16);
  EXPECT_EQ(SceneManager::activeSceneNumber(), 1);
}

TEST_F(LoaderServerTest, LinksThatAreNotTheWebsAreNeverFollowed) {
  server_.server().Get("/ads2018/allcomman.xml",
                       [](const httplib::Request&, httplib::Response& res) {
                         res.set_redirect("file:///etc/passwd");
                       });
  server_.server().Get("/ads2018/Racing.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        R"xml(<!DOCTYPE games [<!ENTITY x SYSTEM "file:///etc/passwd">]>
        <games><common mimg="file:///etc/hostname" linkto="javascript:alert(1)"/></games>)xml",
        "text/xml");
  });
  XMLReader& r = StartAgainstServer();
  AdManager& m = *AdManager::instance;
  EXPECT_EQ(r.commonState, ConfigState::Failed);  // a redirect to another scheme
  EXPECT_EQ(r.menuAdState, ConfigState::Applied);
  EXPECT_EQ(m.Ads.MenuAdImgLink, "");  // a fetched document never points at a local file
  EXPECT_FALSE(m.Ads.menuAdImg);
  EXPECT_EQ(m.Ads.AdDelay, 90);  // the built-in values stand
  // No picture, so the menu came after the loader's 8 s wait.
  EXPECT_GE(Time::time(), 8 - 1e-6);
  EXPECT_TRUE(opened().empty());
}

}  // namespace
}  // namespace ts::testing
