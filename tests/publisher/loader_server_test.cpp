// The whole app's start (sim --from loader) reading its configuration from a server on the
// loopback interface: documents taken, links that are not the web's never followed.
#include <gtest/gtest.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "app/run_binary.h"
#include "engine/headless/loopback_server.h"
#include "web/web_fixture.h"

namespace ts::testing {
namespace {

nlohmann::json Report(const BinaryRun& r) {
  EXPECT_EQ(r.code, 0) << r.err;
  return nlohmann::json::parse(r.out, nullptr, false);
}

class LoaderServerTest : public ::testing::Test {
 protected:
  std::vector<std::string> Sim(const std::string& script) {
    const auto path = ScratchDir() / "loader.race";
    std::ofstream(path) << "store IsGotWelcomeGift text true\n" << script;
    return {"sim", "--from",           "loader",         "--network",
            "on",  "--publisher-base", server_.Url("/"), "--seconds",
            "12",  "--quiet",          "--input",        path.string()};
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
  ASSERT_TRUE(server_.Start());
  const nlohmann::json r = Report(RunBinary(Sim("")));
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["publisher"]["config"]["common"], "applied");
  EXPECT_EQ(r["publisher"]["config"]["menu_ad"], "applied");
  EXPECT_EQ(picture_fetches_, 1);
  // A sim run's frames outrun the server, so when the picture lands in run time is the
  // machine's; the menu opens by then or at the 8 s wait.
  EXPECT_EQ(r["scenes"][1]["name"], "Menu");
  EXPECT_LE(r["scenes"][1]["run_time"].get<double>(), 8.05);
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
  ASSERT_TRUE(server_.Start());
  const nlohmann::json r = Report(RunBinary(Sim("")));
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["publisher"]["config"]["common"], "failed");  // a redirect to another scheme
  EXPECT_EQ(r["publisher"]["config"]["menu_ad"], "applied");
  // No picture (the file: link is refused), so the menu waited its 8 s.
  EXPECT_NEAR(r["scenes"][1]["run_time"].get<double>(), 8, 0.1);
  EXPECT_EQ(r["publisher"]["prompts"], nlohmann::json::array());  // no advert popup
  EXPECT_EQ(r["store"].count("CarsTotalcash"), 1u);  // the menu ran its first-run set-up
}

}  // namespace
}  // namespace ts::testing
