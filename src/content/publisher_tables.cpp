// SPDX-License-Identifier: MIT
#include "content/publisher_tables.h"

#include <fmt/format.h>

#include <algorithm>

#include "content/design_tables.h"
#include "content/table_reader.h"
#include "content/tables.h"
#include "platform/log.h"

namespace ts::content {

namespace {

// The codes are read with the bounds 0 and 3, and the cast to int drops any fraction. The order of
// the list is kept.
std::vector<int> Codes(TableEntry& e, std::string_view field) {
  std::vector<int> out;
  for (double v : e.Numbers(field, 0, 3)) out.push_back(static_cast<int>(v));
  return out;
}

}  // namespace

// Everything is read into a local row and moved to the caller's only when no problem was found.
// Reading carries on after a bad count, so one run reports as many problems as it can.
bool LoadPublisherTable(const std::filesystem::path& dir, CoordinatorDefaults& out,
                        std::vector<std::string>& errors) {
  TableFile file(dir, "publisher/coordinator.json", "coordinator", 1, "coordinator");
  CoordinatorDefaults d;
  std::vector<std::string> own;
  // Without an entry there is no element 0 to read, and the file's own error lines alone decide
  // the result.
  if (!file.entries().empty()) {
    TableEntry& e = file.entries()[0];
    // The number returned for the chosen name is cast straight to the enum, so the order of these
    // names has to match the order of GameCategory.
    d.Game_Category = static_cast<GameCategory>(e.Choice(
        "Game_Category",
        {"Driving", "Simulation", "Action", "Racing", "Casual", "Tapping", "Match3", "Other"}));
    d.ApplicationIdentifier = e.Text("ApplicationIdentifier");
    d.WelcomeGiftReward = static_cast<int>(e.Number("WelcomeGiftReward", 0, 1e6));
    d.RewardToWatchAnotherVideo = static_cast<int>(e.Number("RewardToWatchAnotherVideo", 0, 1e6));
    d.RateCoins = static_cast<int>(e.Number("RateCoins", 0, 1e6));
    d.ShareCoins = static_cast<int>(e.Number("ShareCoins", 0, 1e6));
    d.menuAdDelay = static_cast<float>(e.Number("menuAdDelay", 0, 60));
    d.PopUpDelayTime = static_cast<float>(e.Number("PopUpDelayTime", 0, 60));
    d.MenuWaitSeconds = static_cast<float>(e.Number("MenuWaitSeconds", 0, 60));
    d.AdDelay = static_cast<int>(e.Number("AdDelay", 0, 3600));
    d.LcAdDelay = static_cast<float>(e.Number("LcAdDelay", 0, 60));
    d.LfAdDelay = static_cast<float>(e.Number("LfAdDelay", 0, 60));
    d.PreLfAdDelay = static_cast<float>(e.Number("PreLfAdDelay", 0, 60));
    d.LsAdDelay = static_cast<float>(e.Number("LsAdDelay", 0, 60));
    d.UpgradeAdDelay = static_cast<float>(e.Number("UpgradeAdDelay", 0, 60));
    const std::vector<double> pages = e.Numbers("AdInPages", 0, 100);
    // The values are copied only when the count matches the fixed array, which keeps the index
    // inside both.
    if (pages.size() == d.AdInPages.size())
      for (std::size_t k = 0; k < pages.size(); ++k) d.AdInPages[k] = static_cast<int>(pages[k]);
    else
      own.push_back(fmt::format("{}: coordinator 1: field \"AdInPages\": needs 6 values",
                                (dir / "publisher/coordinator.json").string()));
    d.RotationAdsList = Codes(e, "RotationAdsList");
    d.RotationVideoAdsList = Codes(e, "RotationVideoAdsList");
    d.ShareUrl = e.Text("ShareUrl");
    d.RateDesc = e.Text("RateDesc");
    d.ShareDesc = e.Text("ShareDesc");
    d.WelcomeGiftDesc = e.Text("WelcomeGiftDesc");
    d.StoreLink = e.Text("StoreLink");
    d.FacebookLink = e.Text("FacebookLink");
    d.YoutubeLink = e.Text("YoutubeLink");
    d.TwitterLink = e.Text("TwitterLink");
    d.InstagramLink = e.Text("InstagramLink");
    std::vector<TableEntry> nets = e.Items("networks", "network");
    if (nets.size() != d.networks.size())
      own.push_back(fmt::format("{}: coordinator 1: field \"networks\": needs 3 networks",
                                (dir / "publisher/coordinator.json").string()));
    // Stops at the shorter of the two lists. With four rows and three slots the fourth is not
    // read; with two rows the last slot keeps its initial values. Either way the count line above
    // already makes the load fail.
    for (std::size_t k = 0; k < nets.size() && k < d.networks.size(); ++k) {
      AdNetworkRow& n = d.networks[k];
      n.name = nets[k].Text("name");
      n.fillRate = nets[k].Number("fillRate", 0, 1);
      n.loadSecondsMin = nets[k].Number("loadSecondsMin", 0, 60);
      // The minimum just read is the lower bound here, so it has to be read first. A minimum of 2
      // allows a maximum from 2 to 60.
      n.loadSecondsMax = nets[k].Number("loadSecondsMax", n.loadSecondsMin, 60);
      n.retrySeconds = nets[k].Number("retrySeconds", 1, 3600);
      nets[k].RejectUnknownFields();
    }
    for (TableEntry& h : e.Items("houseAdverts", "house advert")) {
      d.houseAdverts.push_back({h.Text("title"), h.Text("body"), h.Colour("colour")});
      h.RejectUnknownFields();
    }
    d.InterstitialCloseSeconds = e.Number("InterstitialCloseSeconds", 0, 60);
    d.VideoSeconds = e.Number("VideoSeconds", 1, 120);
    // Bounded by the video's length read on the line before: a 30 second video accepts a skip time
    // from 0 to 30.
    d.VideoSkipSeconds = e.Number("VideoSkipSeconds", 0, d.VideoSeconds);
    e.RejectUnknownFields();
  }
  // The entries' lines are gathered by the file; the counts checked here come after them.
  std::vector<std::string> problems = file.errors();
  problems.insert(problems.end(), own.begin(), own.end());
  if (!problems.empty()) {
    // Appended, so lines the caller gathered earlier stay in the list.
    errors.insert(errors.end(), problems.begin(), problems.end());
    return false;
  }
  out = std::move(d);
  return true;
}

// Points into the loaded tables rather than at a copy, so callers have to check for null and must
// not keep it longer than the tables.
const CoordinatorDefaults* PublisherDefaults() {
  const GameTables* t = LoadedTables();
  return t ? &t->publisher : nullptr;
}

}  // namespace ts::content
