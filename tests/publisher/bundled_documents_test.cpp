// SPDX-License-Identifier: MIT
// The bundled documents under data/publisher/ read offline through the same reader, and the
// reader against a real server on the loopback interface.
#include <gtest/gtest.h>

#include "content/design_tables.h"
#include "content/tables.h"
#include "content/publisher_data.h"
#include "platform/store.h"
#include "publisher/reader_fixture.h"

namespace ts::testing {
namespace {

// Reads the publisher documents through the reader from two sources: the bundled folder with no
// network, and a real HTTP server on the loopback interface. This fixture makes the bundled folder
// the web system's local root and turns both the network mode and the host's reachability off, so
// a read can succeed only from disk. Two further tests check which base addresses are accepted and
// which base applies when none is given. The loopback test needs live requests, so it uses a
// fixture of its own.
class BundledTest : public ReaderTest {
 protected:
  BundledTest() {
    content::SetDataDir(TS_DATA_DIR);
    web_->SetLocalRoot(content::BundledPublisherDir());
    web_->SetNetworkMode(engine::NetworkMode::Off);
    host_.reachable = false;
  }
};

TEST_F(BundledTest, EveryCategoryReadsOfflineAndItsPictureOpensTheMenu) {
  PlayerPrefs::SetString("IsGotWelcomeGift", "true");
  for (int c = 0; c <= 7; ++c) {
    const auto category = static_cast<GameCategory>(c);
    SCOPED_TRACE(std::string(MenuAdFileName(category)));
    ads_ = AdSettings();
    ads_.SetLocations(content::BundledPublisherBase(), category);
    host_ = RecordingHost();
    // The new RecordingHost has replaced the one the constructor made unreachable, so this is set
    // again on each pass.
    host_.reachable = false;
    Run();
    EXPECT_EQ(ads_.RatingPopInLevels, (std::vector<int>{3, 8, 15, 25}));
    EXPECT_EQ(ads_.AdDelay, 90);
    EXPECT_EQ(ads_.ShareUrl, "https://throttlestorm.example/share");
    EXPECT_EQ(host_.initial_ad_index, 1);
    // Asserts because the size checks dereference the picture; a failure here also ends the loop
    // over categories.
    ASSERT_NE(ads_.menuAdImg, nullptr);
    EXPECT_EQ(ads_.menuAdImg->width(), 512);
    EXPECT_EQ(ads_.menuAdImg->height(), 256);
    EXPECT_EQ(host_.menu_scene, (std::vector<std::pair<float, bool>>{{0.f, true}}));
  }
  EXPECT_TRUE(backend_->fetched().empty());  // nothing went to the network
}

TEST_F(BundledTest, APublisherBaseIsAWebLinkOrInsideTheBundledFolder) {
  const std::string bundled = content::BundledPublisherBase();
  // The row ending in ../ begins with the bundled base itself, so comparing prefixes alone would
  // wrongly accept it.
  struct Case {
    std::string base;
    bool ok;
  } cases[] = {
      {"https://publisher.example/", true},
      {"http://127.0.0.1:8080/cfg/", true},
      {bundled, true},
      {bundled + "ads2018/", true},
      {bundled + "../", false},
      {"file:///etc/", false},
      {"javascript:alert(1)", false},
      {"ftp://publisher.example/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    std::string error;
    EXPECT_EQ(content::CheckPublisherBase(c.base, error), c.ok) << error;
    // Result and message must agree: an accepted base leaves the error empty, a refused one fills
    // it.
    EXPECT_EQ(error.empty(), c.ok);
  }
}

TEST_F(BundledTest, TheBaseIsTheBundledFolderUnlessOneIsGiven) {
  EXPECT_EQ(content::PublisherBase(), content::BundledPublisherBase());
  EXPECT_EQ(content::PublisherBase().rfind("file:///", 0), 0u);
  content::SetPublisherBase("https://publisher.example/");
  EXPECT_EQ(content::PublisherBase(), "https://publisher.example/");
  // An empty base means none is given, so this also undoes the override before the test ends.
  content::SetPublisherBase("");
  EXPECT_EQ(content::PublisherBase(), content::BundledPublisherBase());
}

// Builds on WebTest, so the test creates the reader and hands it settings and host itself.
class LoopbackReaderTest : public WebTest {};

TEST_F(LoopbackReaderTest, TheReaderTakesBothDocumentsAndThePictureFromAServer) {
  server_.server().Get("/ads2018/allcomman.xml",
                       [](const httplib::Request&, httplib::Response& res) {
                         res.set_content(R"(<GameData><PopUpLvls RateInLvls="7" ShareInLvls="8"/>
      <Coins RateCoins="1" ShareCoins="2"/></GameData>)",
                                         "text/xml");
                       });
  server_.server().Get("/ads2018/Driving.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"(<games><common mimg="menu.png" linkto="https://x.example/"/></games>)",
                    "text/xml");
  });
  server_.server().Get("/ads2018/menu.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(PngBytes(16, 8), "image/png");
  });
  ASSERT_TRUE(server_.Start());
  AdSettings ads;
  ads.SetLocations(server_.Url("/"), GameCategory::Driving);
  RecordingHost host;
  auto* reader = CreateObject("XMLReader")->AddComponent<XMLReader>();
  reader->Ads = &ads;
  reader->Host = &host;
  ctx_.StepFrames(1);
  // The sleep gives the server real time between frames, and the cap of 3000 frames ends the wait
  // if a fetch hangs.
  for (int i = 0; i < 3000 && reader->busy() > 0; ++i) {
    ctx_.StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(ads.RatingPopInLevels, (std::vector<int>{7}));
  EXPECT_EQ(ads.ShareCoins, 2);
  EXPECT_EQ(ads.RotationAdsList, (std::vector<int>{1, 2, 3}));  // stopped at the missing AdType
  // The relative mimg is resolved against the ads2018 folder, not the server's root.
  EXPECT_EQ(ads.MenuAdImgLink, server_.Url("/ads2018/menu.png"));
  ASSERT_NE(ads.menuAdImg, nullptr);
  EXPECT_EQ(ads.menuAdImg->width(), 16);
}

}  // namespace
}  // namespace ts::testing
