// SPDX-License-Identifier: MIT
// The configuration reader in a headless game whose web service answers from a script (or from
// a loopback server), with a host that records every call the reader makes on others.
#pragma once

#include <string>
#include <vector>

#include "engine/testing/scripted_web.h"
#include "platform/object.h"
#include "publisher/xmlreader.h"
#include "web/web_fixture.h"

namespace ts::testing {

class RecordingHost : public XMLReaderHost {
 public:
  bool reachable = true;
  bool welcome_gift_showing = false;
  int initial_ad_index = 0, dummy_urls = 0, push_inits = 0;
  std::vector<int> mg_lists;
  std::vector<std::pair<float, bool>> menu_scene;
  std::vector<std::pair<std::string, std::string>> push_ids;
  TexturePtr menu_ad;

  bool isWifi_OR_Data_Availble() override { return reachable; }
  void SetInitialAdIndex() override { ++initial_ad_index; }
  void OpenMenuScene(float w, bool x) override { menu_scene.push_back({w, x}); }
  bool IsWelcomeGiftShowing() const override { return welcome_gift_showing; }
  void SetMenuAdTexture(const TexturePtr& t) override { menu_ad = t; }
  void LoadDummyUrls() override { ++dummy_urls; }
  bool IsMGListCreated() const override { return !mg_lists.empty(); }
  void CreateMGList(int n) override { mg_lists.push_back(n); }
  void SetPushIdentifiers(const std::string& a, const std::string& s) override {
    push_ids.push_back({a, s});
  }
  void initPushServiceLocally() override { ++push_inits; }
};

inline constexpr const char* kBase = "https://publisher.example/";
inline const std::string kCommonUrl = std::string(kBase) + "ads2018/allcomman.xml";
inline const std::string kMenuAdUrl = std::string(kBase) + "ads2018/Racing.xml";

class ReaderTest : public LoggedTest {
 protected:
  ReaderTest() {
    web_ = AddScriptedWeb(ctx_.engine(), backend_);  // every answer ends on a known frame
    ads_.SetLocations(kBase, GameCategory::Racing);
  }

  void Script(const std::string& url, std::string body, long status = 200) {
    backend_->Script(url, {std::move(body), status, {}, 2});
  }

  // Starts the reader and runs frames until its routines have ended.
  XMLReader& Run() {
    reader_ = CreateObject("XMLReader")->AddComponent<XMLReader>();
    reader_->Ads = &ads_;
    reader_->Host = &host_;
    ctx_.StepFrames(1);
    for (int i = 0; i < 600 && reader_->busy() > 0; ++i) ctx_.StepFrames(1);
    EXPECT_EQ(reader_->busy(), 0);
    return *reader_;
  }

  int Fetches(const std::string& url) const {
    int n = 0;
    for (const std::string& u : backend_->fetched()) n += u == url;
    return n;
  }

  engine::TestContext ctx_;
  engine::WebSystem* web_ = nullptr;
  engine::ScriptedWebBackend* backend_ = nullptr;
  AdSettings ads_;
  RecordingHost host_;
  XMLReader* reader_ = nullptr;
};

}  // namespace ts::testing
