// SPDX-License-Identifier: MIT
// The menu-advert document: the app's own element or "common", the picture and when it opens
// the menu, and links that may not be followed.
#include <gtest/gtest.h>

#include "common/scratch_dir.h"
#include "platform/store.h"
#include "publisher/reader_fixture.h"

namespace ts::testing {
namespace {

// Feeds scripted web answers to the reader and checks which advert settings, host calls and log
// lines come out. MenuAd builds the document; a test scripts it and its picture, calls Run, then
// looks at ads_, host_ and log_. The scripts have to be in place before Run, because that is when
// the answers are consumed. kPicture is the full address that the bare "menu.png" of the document
// must resolve to.
const std::string kPicture = std::string(kBase) + "ads2018/menu.png";

// own_attributes is a whole element, or empty for a document with the common element alone. mimg
// goes unescaped into the common element only. The common element carries pushIds of its own so
// that a test can notice if they are ever passed on.
std::string MenuAd(const std::string& own_attributes, const std::string& mimg = "menu.png") {
  return R"(<games>
  <common mimg=")" +
         mimg + R"(" linkto="https://common.example/" MgLink="https://more.example/"
          exitLink="https://exit.example/" pushIds="common_1"/>
  )" + own_attributes +
         "\n</games>";
}

TEST_F(ReaderTest, TheAppsOwnElementWinsAndOnlyItCarriesPushIdentifiers) {
  struct Case {
    const char* what;
    std::string own;
    std::string linkto;
    std::vector<std::pair<std::string, std::string>> push;
  } cases[] = {
      {"own element",
       R"(<org.throttlestorm.game mimg="menu.png" linkto="https://own.example/" MgLink="m" exitLink="e" pushIds="abc_42"/>)",
       "https://own.example/",
       {{"abc", "42"}}},
      {"someone else's element only",
       R"(<org.other.game mimg="x.png" linkto="https://other.example/" pushIds="zzz_1"/>)",
       "https://common.example/",
       {}},
  };
  // Only the host is renewed per case; ads_ carries over. The two cases expect different linkto
  // values, so one left from the first case would fail the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_ = RecordingHost();
    Script(kMenuAdUrl, MenuAd(c.own));
    Script(kPicture, PngBytes(8, 4));
    Run();
    EXPECT_EQ(ads_.MenuAdLinkTo, c.linkto);
    EXPECT_EQ(ads_.MenuAdImgLink, kPicture);
    // "abc_42" is split at the underscore into the pair abc and 42. In the second case neither
    // zzz_1 nor common_1 may reach the host.
    EXPECT_EQ(host_.push_ids, c.push);
    EXPECT_EQ(host_.dummy_urls, 1);
    EXPECT_EQ(host_.push_inits, 1);
  }
  // These run after the loop and so see the last case, where the common element supplies the
  // links. The first case would have left "m" and "e" here.
  EXPECT_EQ(ads_.MgLink, "https://more.example/");
  EXPECT_EQ(ads_.ExitLink, "https://exit.example/");
}

TEST_F(ReaderTest, RemotePicturesAreKeptAtTheSizeTheirPlacesShow) {
  ads_.MenuAdPictureWidth = 90;
  ads_.MenuAdPictureHeight = 52;
  ads_.MgPictureWidth = 28;
  ads_.MgPictureHeight = 15;
  Script(kMenuAdUrl, MenuAd(""));
  // The picture is scaled by the smaller ratio to keep its shape: 90/360 is 1/4 and 52/104 is 1/2,
  // so 1/4 applies and 360x104 becomes 90x26.
  Script(kPicture, PngBytes(360, 104));
  Script(kCommonUrl, R"(<GameData><PopUpLvls RateInLvls="2" ShareInLvls="4"/>
    <Coins RateCoins="1" ShareCoins="1"/><AdType RotationType="1" RotationRewardType="1"/>
    <Desc RateDesc="r" ShareDesc="s"/>
    <Addelay lcaddelay="1" lfaddelay="1" prelfdelay="1" upldelay="1" Addelay="1"/>
    <shareLink urlFB="https://x.example/"/><AdIn pages="1"/>
    <moregames mgImgLink1="mg.png" mgLinkto1="https://a.example/"/></GameData>)");
  // Here the height is the limit: 28/56 is 1/2 but 15/60 is 1/4, so 56x60 becomes 14x15.
  Script(std::string(kBase) + "ads2018/mg.png", PngBytes(56, 60));
  Run();
  ASSERT_NE(ads_.menuAdImg, nullptr);
  EXPECT_EQ(ads_.menuAdImg->width(), 90);
  EXPECT_EQ(ads_.menuAdImg->height(), 26);
  ASSERT_EQ(ads_.MgImgList.size(), 1u);
  ASSERT_NE(ads_.MgImgList[0], nullptr);
  EXPECT_EQ(ads_.MgImgList[0]->width(), 14);
  EXPECT_EQ(ads_.MgImgList[0]->height(), 15);
}

TEST_F(ReaderTest, TheMenuAdvertPictureOpensTheMenuOnlyForAReturningPlayer) {
  struct Case {
    const char* what;
    const char* welcome_gift_key;  // nullptr: never stored
    bool gift_showing;
    bool opens;
  } cases[] = {
      {"returning player", "true", false, true},
      {"first start", nullptr, false, false},
      {"welcome gift page showing", "true", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh settings drop the picture of the case before, so a non-null menuAdImg must come from
    // this Run. They also lose their locations, which have to be set again before anything is
    // fetched.
    ads_ = AdSettings();
    ads_.SetLocations(kBase, GameCategory::Racing);
    host_ = RecordingHost();
    host_.welcome_gift_showing = c.gift_showing;
    // The key is written in each case, since the "true" of an earlier case would otherwise still
    // be stored.
    PlayerPrefs::SetString("IsGotWelcomeGift", c.welcome_gift_key ? c.welcome_gift_key : "");
    Script(kMenuAdUrl, MenuAd(""));
    Script(kPicture, PngBytes(8, 4));
    Run();
    ASSERT_NE(ads_.menuAdImg, nullptr);
    EXPECT_EQ(ads_.menuAdImg->width(), 8);
    // The host is given the picture in all three cases; only the opening of the menu depends on
    // the player.
    EXPECT_EQ(host_.menu_ad, ads_.menuAdImg);
    EXPECT_EQ(host_.menu_scene.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(host_.menu_scene[0], (std::pair<float, bool>{0.f, true}));
    }
  }
}

TEST_F(ReaderTest, APictureThatDoesNotArriveLeavesTheMenuAdvertEmpty) {
  // Stored as for a returning player, so the menu stays shut because of the missing picture and
  // not because of a first start.
  PlayerPrefs::SetString("IsGotWelcomeGift", "true");
  Script(kMenuAdUrl, MenuAd(""));
  // An answer does come, but its body is a web page and cannot be decoded as a picture.
  Script(kPicture, "<html>moved</html>");
  Run();
  EXPECT_EQ(ads_.menuAdImg, nullptr);
  EXPECT_EQ(host_.menu_ad, nullptr);
  EXPECT_TRUE(host_.menu_scene.empty());
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "menuAd not loaded="));
}

TEST_F(ReaderTest, ADocumentFromTheWebNeverMakesTheGameReadALocalFile) {
  const ScratchDir scratch("ts-reader-local");
  const auto& dir = scratch.path();
  { std::ofstream(dir / "menu.png", std::ios::binary) << PngBytes(2, 2); }
  web_->SetLocalRoot(dir);  // the file is inside the folder the game may read
  // The link names a real, readable PNG, so the empty result can only come from refusing the link
  // itself.
  Script(kMenuAdUrl, MenuAd("", Web::FileLink((dir / "menu.png").string())));
  Run();
  EXPECT_TRUE(ads_.MenuAdImgLink.empty());
  EXPECT_EQ(ads_.menuAdImg, nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "link skipped"));
}

}  // namespace
}  // namespace ts::testing
