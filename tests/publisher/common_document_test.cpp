// SPDX-License-Identifier: MIT
// The common document: every value reaches its setting, a value that cannot be read stops the
// reading there, and nothing in a document reaches outside it.
#include <gtest/gtest.h>

#include "publisher/reader_fixture.h"

namespace ts::testing {
namespace {

// Feeds scripted documents to the reader and checks what arrives in AdSettings and RecordingHost.
// This well-formed document is the base: most tests alter one piece of it with With, script the
// result at kCommonUrl, call Run and compare. The reader takes the elements in a fixed order and
// stops at the first value it cannot read, so settings before the break hold new values and those
// after it hold the built-in ones. Tests that loop over cases share one fixture, so most of them
// rebuild ads_ and host_ on each pass.
const std::string kCommon = R"(<?xml version="1.0"?>
<GameData>
  <PopUpLvls RateInLvls="2_5_9" ShareInLvls="4"/>
  <Coins RateCoins="250" ShareCoins="150"/>
  <AdType RotationType="2_0_3" RotationRewardType="3_1"/>
  <Desc RateDesc="Rate us" ShareDesc="Share us"/>
  <Addelay lcaddelay="2.5" lfaddelay="1.25" prelfdelay="0.75" upldelay="4.5" Addelay="60"/>
  <shareLink urlFB="https://publisher.example/share"/>
  <AdIn pages="1_2_3_4_5_6"/>
  <Notification pushIds="app-1_777"/>
  <moregames mgImgLink1="pics/a.png" mgImgLink3="pics/a.png" mgLinkto1="https://a.example/"
             mgLinkto2="https://b.example/"/>
</GameData>)";

// Edits its own copy and replaces only the first match. A text that is not found fails the test,
// so a case cannot quietly run on the unchanged document after kCommon is edited. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::string With(std::string doc, const std::string& from, const std::string& to) {
  const auto at = doc.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) doc.replace(at, from.size(), to);
  return doc;
}

TEST(DocumentLocations, ABaseNamesAFolderWithOrWithoutItsTrailingSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://cdn.example/pub", "https://cdn.example/pub/ads2018/"},
      {"https://cdn.example/pub/", "https://cdn.example/pub/ads2018/"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/ads2018/"},
      {"file:///opt/throttlestorm/publisher/", "file:///opt/throttlestorm/publisher/ads2018/"},
  };
  for (const auto& [base, folder] : cases) {
    SCOPED_TRACE(base);
    AdSettings a;
    a.SetLocations(base, GameCategory::Casual);
    // Both spellings of a base must give exactly one slash before ads2018. The spelling allcomman
    // is part of the address, so it has to match the file on the server.
    EXPECT_EQ(a.AllCommonUrl, std::string(folder) + "allcomman.xml");
    EXPECT_EQ(a.MenuAdUrl, std::string(folder) + "Casual.xml");
  }
}

TEST_F(ReaderTest, AGoodCommonDocumentSetsEveryValue) {
  Script(kCommonUrl, kCommon);
  Script(std::string(kBase) + "ads2018/pics/a.png", PngBytes(4, 4));
  Run();
  EXPECT_EQ(ads_.RatingPopInLevels, (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(ads_.SharingPopInLevels, (std::vector<int>{4}));
  EXPECT_EQ(ads_.RateCoins, 250);
  EXPECT_EQ(ads_.ShareCoins, 150);
  EXPECT_EQ(ads_.RotationAdsList, (std::vector<int>{2, 0, 3}));
  EXPECT_EQ(ads_.RotationVideoAdsList, (std::vector<int>{3, 1}));
  // Stays 0 in the cases below where the reading stops at or before AdType, so 1 shows that it got
  // past that element.
  EXPECT_EQ(host_.initial_ad_index, 1);
  EXPECT_EQ(ads_.RateDesc, "Rate us");
  EXPECT_EQ(ads_.ShareDesc, "Share us");
  EXPECT_FLOAT_EQ(ads_.LcAdDelay, 2.5f);
  EXPECT_FLOAT_EQ(ads_.LfAdDelay, 1.25f);
  EXPECT_FLOAT_EQ(ads_.PreLfAdDelay, 0.75f);
  // One attribute feeds two settings: upldelay 4.5 lands here and in UpgradeAdDelay.
  EXPECT_FLOAT_EQ(ads_.LsAdDelay, 4.5f);
  EXPECT_FLOAT_EQ(ads_.UpgradeAdDelay, 4.5f);
  EXPECT_EQ(ads_.AdDelay, 60);
  // This is minus AdDelay: at time 0 the gap since the last advert is 0 - (-60) = 60, already the
  // full spacing.
  EXPECT_FLOAT_EQ(ads_.LastAdShownTime, -60.f);
  EXPECT_EQ(ads_.ShareUrl, "https://publisher.example/share");
  EXPECT_EQ(ads_.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(host_.push_ids.size(), 1u);
  // The text app-1_777 is split at the underscore into the two halves of the pair; the hyphen
  // stays in the first.
  EXPECT_EQ(host_.push_ids[0], (std::pair<std::string, std::string>{"app-1", "777"}));
  // Pictures 1 and 3 without 2 make a list of two; the same link is fetched once.
  EXPECT_EQ(ads_.MgImgLinkList, (std::vector<std::string>{"pics/a.png", "pics/a.png"}));
  EXPECT_EQ(ads_.MgLinkToList,
            (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
  ASSERT_EQ(ads_.MgImgList.size(), 2u);
  ASSERT_NE(ads_.MgImgList[0], nullptr);
  // Compares pointers: both entries share one picture object, not two equal copies.
  EXPECT_EQ(ads_.MgImgList[1], ads_.MgImgList[0]);
  EXPECT_EQ(Fetches(std::string(kBase) + "ads2018/pics/a.png"), 1);
  EXPECT_EQ(host_.mg_lists, (std::vector<int>{2}));
  EXPECT_EQ(reader_->NextMGIndex, 2);
}

TEST_F(ReaderTest, AValueThatCannotBeReadStopsTheReadingThere) {
  // Each case breaks one value and checks the settings on both sides of the break, which pins down
  // where the reading stopped.
  struct Case {
    const char* what;
    std::string doc;
    std::function<void(const AdSettings&, const RecordingHost&)> check;
  } cases[] = {
      {"a missing element", With(kCommon, R"(<Coins RateCoins="250" ShareCoins="150"/>)", ""),
       [](const AdSettings& a, const RecordingHost& h) {
         EXPECT_EQ(a.SharingPopInLevels, (std::vector<int>{4}));
         EXPECT_EQ(a.RateCoins, 0);
         EXPECT_EQ(a.RotationAdsList, (std::vector<int>{1, 2, 3}));
         EXPECT_EQ(h.initial_ad_index, 0);
       }},
      {"a list piece that does not parse",
       With(kCommon, R"(RotationType="2_0_3")", R"(RotationType="2_x_3")"),
       [](const AdSettings& a, const RecordingHost& h) {
         EXPECT_EQ(a.ShareCoins, 150);
         // The list is filled piece by piece: 2 is taken, x stops the reading, and 3 is never
         // reached. The built-in 1, 2, 3 is already gone by then, while the next list still has
         // it.
         EXPECT_EQ(a.RotationAdsList, (std::vector<int>{2}));
         EXPECT_EQ(a.RotationVideoAdsList, (std::vector<int>{1, 2, 3}));
         EXPECT_EQ(h.initial_ad_index, 0);
         EXPECT_TRUE(a.RateDesc.empty());
       }},
      {"a real with a decimal comma", With(kCommon, R"(lfaddelay="1.25")", R"(lfaddelay="1,25")"),
       [](const AdSettings& a, const RecordingHost& h) {
         EXPECT_EQ(h.initial_ad_index, 1);
         EXPECT_FLOAT_EQ(a.LcAdDelay, 2.5f);
         // The text 1,25 is refused whole, not read as 1, so the built-in 0 stays.
         EXPECT_FLOAT_EQ(a.LfAdDelay, 0.f);
         EXPECT_EQ(a.AdDelay, 90);
         EXPECT_FLOAT_EQ(a.LastAdShownTime, -90.f);
       }},
      {"a missing attribute", With(kCommon, R"(Addelay="60")", ""),
       [](const AdSettings& a, const RecordingHost& h) {
         // The delays are taken one attribute at a time, so upldelay has already arrived when the
         // missing Addelay stops the reading.
         EXPECT_FLOAT_EQ(a.UpgradeAdDelay, 4.5f);
         EXPECT_EQ(a.AdDelay, 90);
         EXPECT_TRUE(a.ShareUrl.empty());
         EXPECT_TRUE(h.push_ids.empty());
         EXPECT_TRUE(a.MgImgLinkList.empty());
       }},
      {"a page switch that does not parse",
       With(kCommon, R"(pages="1_2_3_4_5_6")", R"(pages="0_7_x_9")"),
       [](const AdSettings& a, const RecordingHost& h) {
         // Switches are written in place over the built-in ones: 0 and 7 fill the first two slots,
         // x stops the reading, and the last four keep 0, 4, 0, 6. The 9 is never reached.
         EXPECT_EQ(a.AdInPages, (std::array<int, 6>{0, 7, 0, 4, 0, 6}));
         EXPECT_TRUE(h.push_ids.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads_ = AdSettings();
    // A fresh AdSettings has no addresses, so the locations must be set again before Run.
    ads_.SetLocations(kBase, GameCategory::Racing);
    host_ = RecordingHost();
    Script(kCommonUrl, c.doc);
    Run();
    c.check(ads_, host_);
  }
}

TEST_F(ReaderTest, MoreThanSixPageSwitchesKeepTheFirstSixWithAWarning) {
  // Eight values for six slots. The descending order differs from kCommon's own switches, and a 9
  // in the result would show that a surplus value got in.
  Script(kCommonUrl, With(kCommon, R"(pages="1_2_3_4_5_6")", R"(pages="6_5_4_3_2_1_9_9")"));
  Run();
  EXPECT_EQ(ads_.AdInPages, (std::array<int, 6>{6, 5, 4, 3, 2, 1}));
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "the first 6 are ignored"));
  EXPECT_EQ(host_.push_ids.size(), 1u);  // the reading went on
}

TEST_F(ReaderTest, ADelayOutsideItsRangeKeepsTheBuiltInValueAndTheReadingGoesOn) {
  // These values parse as numbers but lie outside the range, so only the one setting is skipped,
  // unlike unreadable text, which stops the reading. The first is the smallest 32-bit int, which
  // has no positive counterpart, and LastAdShownTime is minus the delay.
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {R"(Addelay="60")", R"(Addelay="-2147483648")"}, {R"(Addelay="60")", R"(Addelay="-1")"},
      {R"(Addelay="60")", R"(Addelay="2147483647")"},  {R"(lcaddelay="2.5")", R"(lcaddelay="-3")"},
      {R"(upldelay="4.5")", R"(upldelay="1e30")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    ads_ = AdSettings();
    ads_.SetLocations(kBase, GameCategory::Racing);
    // Two different values that are not in the document show that a refused upldelay leaves both
    // settings alone, and that neither is copied over the other.
    ads_.LsAdDelay = 1;
    ads_.UpgradeAdDelay = 2;
    host_ = RecordingHost();
    Script(kCommonUrl, With(kCommon, c.from, c.to));
    Run();
    // The comparison is case-sensitive: only the spacing attribute starts with a capital A, so
    // lcaddelay does not match.
    const bool spacing = std::string(c.from).starts_with("Addelay");
    EXPECT_EQ(ads_.AdDelay, spacing ? 90 : 60);
    EXPECT_FLOAT_EQ(ads_.LastAdShownTime, spacing ? -90.f : -60.f);
    EXPECT_FLOAT_EQ(ads_.LcAdDelay, std::string(c.from).starts_with("lc") ? 0.f : 2.5f);
    const bool upl = std::string(c.from).starts_with("upl");
    EXPECT_FLOAT_EQ(ads_.LsAdDelay, upl ? 1.f : 4.5f);
    EXPECT_FLOAT_EQ(ads_.UpgradeAdDelay, upl ? 2.f : 4.5f);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "is outside"));
    EXPECT_EQ(ads_.ShareUrl, "https://publisher.example/share");  // the reading went on
  }
}

TEST_F(ReaderTest, ARunawayPromptTextIsCutAndAnOverlongLinkIsNotUsed) {
  // 200 KB, under the document cap; a character of two bytes sits at the cut.
  const std::string huge = std::string(239, 'r') + "\xc3\xa9" + std::string(200000, 'r');
  std::string doc = With(kCommon, R"(RateDesc="Rate us")", "RateDesc=\"" + huge + "\"");
  // The link grows past 3000 characters. Unlike the prompt text it is dropped whole, since a
  // shortened link would name a different address.
  doc = With(doc, R"(urlFB="https://publisher.example/share")",
             "urlFB=\"https://publisher.example/" + std::string(3000, 's') + "\"");
  ads_.ShareUrl = "https://built-in.example/share";
  Script(kCommonUrl, doc);
  Script(std::string(kBase) + "ads2018/pics/a.png", PngBytes(4, 4));
  Run();
  // The limit counts characters, not bytes: 239 letters and the two-byte one make 240 characters
  // in 241 bytes. A cut after 240 bytes would split the last one. The ellipsis comes on top of the
  // 240.
  EXPECT_EQ(ads_.RateDesc, std::string(239, 'r') + "\xc3\xa9\u2026");
  EXPECT_EQ(ads_.ShareDesc, "Share us");
  EXPECT_EQ(ads_.ShareUrl, "https://built-in.example/share");
  EXPECT_EQ(ads_.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));  // the reading went on
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "RateDesc has more than 240 characters"));
}

TEST_F(ReaderTest, EntityDeclarationsAreInert) {
  // The part of kCommon before its root is dropped, because an XML declaration may stand only at
  // the very start and the DOCTYPE has to come between it and the root.
  const std::string hostile = R"(<?xml version="1.0"?>
<!DOCTYPE GameData [
  <!ENTITY xxe SYSTEM "file:///etc/passwd">
  <!ENTITY lol "lol">
  <!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
]>)" + With(With(kCommon.substr(kCommon.find("<GameData>")),
                 R"(urlFB="https://publisher.example/share")", R"(urlFB="&xxe;")"),
            R"(RateDesc="Rate us")", R"(RateDesc="&lol2;")");
  Script(kCommonUrl, hostile);
  Script(std::string(kBase) + "ads2018/pics/a.png", PngBytes(4, 4));
  Run();
  // The reference stays as its literal text, neither expanded nor fetched, and it does not stop
  // the reading: the page switches after it still arrive.
  EXPECT_EQ(ads_.ShareUrl, "&xxe;");
  EXPECT_EQ(ads_.RateDesc, "&lol2;");
  EXPECT_EQ(ads_.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  // Each address asked for must begin with the publisher base, so the entity's file address would
  // show up here.
  for (const std::string& u : backend_->fetched()) EXPECT_EQ(u.rfind(kBase, 0), 0u) << u;
}

TEST_F(ReaderTest, ADocumentThatIsNotXmlOrNotFetchedChangesNothing) {
  // Taken once and compared after each case. ads_ is not rebuilt in this loop, so a change made by
  // one case would still show in the next.
  const AdSettings before = ads_;
  struct Case {
    const char* what;
    std::string body;
    long status;
    int push_inits;  // the menu-advert routine still starts the push service after a parse failure
  } cases[] = {
      {"not XML", "<GameData><PopUpLvls RateInLvls=\"2\"", 200, 1},
      {"another root", "<Other/>", 200, 1},
      {"a 404", "", 404, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_ = RecordingHost();
    Script(kCommonUrl, c.body, c.status);
    Script(kMenuAdUrl, c.body, c.status);
    Run();
    EXPECT_EQ(ads_.RatingPopInLevels, before.RatingPopInLevels);
    EXPECT_EQ(ads_.RotationAdsList, before.RotationAdsList);
    EXPECT_EQ(ads_.AdInPages, before.AdInPages);
    EXPECT_TRUE(ads_.MenuAdImgLink.empty());
    EXPECT_EQ(host_.initial_ad_index, 0);
    EXPECT_EQ(host_.push_inits, c.push_inits);
  }
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "----------------Error loading :\n"));
}

TEST_F(ReaderTest, WithoutANetworkNothingIsFetchedAndNothingChanges) {
  host_.reachable = false;
  // A good document is waiting at the address, so a fetch made in spite of the missing network
  // would be recorded and would change the settings.
  Script(kCommonUrl, kCommon);
  Run();
  EXPECT_TRUE(backend_->fetched().empty());
  EXPECT_TRUE(ads_.RatingPopInLevels.empty());
  EXPECT_EQ(host_.push_inits, 0);
  int lines = 0;
  // Adds 1 for each matching line. Two are expected, one for the common document and one for the
  // menu advert.
  for (const auto& l : log_.lines) lines += l.text == "No Internet Connection to get XML data";
  EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

// What the report says of each document: read whole, read up to a bad value, not read at all,
// or never tried for want of a network.
TEST_F(ReaderTest, EachDocumentReportsHowFarItGot) {
  // Has a link but no picture, and still counts as read whole.
  const std::string menu_ok = "<games><common linkto=\"https://game.example/\"/></games>";
  struct Case {
    const char* what;
    std::string common, menu;
    long common_status;
    bool reachable;
    ConfigState common_state, menu_state;
  } cases[] = {
      {"both read", kCommon, menu_ok, 200, true, ConfigState::Applied, ConfigState::Applied},
      {"a bad number mid-document", With(kCommon, "lcaddelay=\"2.5\"", "lcaddelay=\"2,5\""),
       menu_ok, 200, true, ConfigState::Partial, ConfigState::Applied},
      {"a missing element",
       With(kCommon, "<shareLink urlFB=\"https://publisher.example/share\"/>", ""), menu_ok, 200,
       true, ConfigState::Partial, ConfigState::Applied},
      {"not XML", "<GameData><PopUpLvls", "<games><other/></games>", 200, true, ConfigState::Failed,
       ConfigState::Failed},
      {"not found", kCommon, menu_ok, 404, true, ConfigState::Failed, ConfigState::Applied},
      {"no network", kCommon, menu_ok, 200, false, ConfigState::Offline, ConfigState::Offline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads_ = AdSettings();
    ads_.SetLocations(kBase, GameCategory::Racing);
    host_ = RecordingHost();
    host_.reachable = c.reachable;
    Script(kCommonUrl, c.common, c.common_status);
    // No status is passed here, so the 404 row fails the common document alone and shows that the
    // two states are reported independently.
    Script(kMenuAdUrl, c.menu);
    XMLReader& r = Run();
    EXPECT_EQ(r.commonState, c.common_state) << ConfigStateName(r.commonState);
    EXPECT_EQ(r.menuAdState, c.menu_state) << ConfigStateName(r.menuAdState);
  }
}

}  // namespace
}  // namespace ts::testing
