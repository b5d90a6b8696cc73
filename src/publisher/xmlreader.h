// SPDX-License-Identifier: MIT
// The remote configuration: at start it fetches the common document and the menu-advert
// document of the game's category and copies their values into the coordinator's settings.
// Nothing is cached; a document that does not arrive leaves the values as they were.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/texture.h"
#include "platform/xml.h"
#include "publisher/adsettings.h"

namespace ts {

// What the reader asks of the coordinator, the panels and the notification manager. The
// coordinator implements it; until something does, the calls go nowhere.
class XMLReaderHost {
 public:
  virtual ~XMLReaderHost() = default;
  // The network is reachable through mobile data or a local network.
  virtual bool isWifi_OR_Data_Availble();
  // Both rotation positions back to their first non-empty slot.
  virtual void SetInitialAdIndex() {}
  virtual void OpenMenuScene(float /*waitTime*/, bool /*IsFromXml*/) {}
  virtual bool IsWelcomeGiftShowing() const { return false; }
  // The menu advert popup's picture.
  virtual void SetMenuAdTexture(const TexturePtr&) {}
  // The web-view bridge preloads the exit and more-games pages.
  virtual void LoadDummyUrls() {}
  virtual bool IsMGListCreated() const { return false; }
  virtual void CreateMGList(int /*count*/) {}
  // The notification manager's push application id and sender project id.
  virtual void SetPushIdentifiers(const std::string& /*appId*/, const std::string& /*senderId*/) {}
  virtual void initPushServiceLocally() {}
};

// How far a document got in this run.
enum class ConfigState { Pending, Applied, Partial, Failed, Offline };
const char* ConfigStateName(ConfigState s);  // "pending", "applied", "partial", ...

class XMLReader : public Component {
 public:
  // The push-service attribute of both documents: application id and sender id joined by "_".
  static constexpr const char* kPushAttribute = "pushIds";

  // Scene settings, set by the builder ---------------------------------------------------
  AdSettings* Ads = nullptr;      // the coordinator's values; nothing is read without them
  XMLReaderHost* Host = nullptr;  // nullptr: calls on others are skipped
  // The app's own element in the menu-advert document.
  std::string ApplicationIdentifier = "org.throttlestorm.game";

  // Run-time state -------------------------------------------------------------------------
  XmlElement MainNode;        // the common document's root element
  XmlElement MainMenuAdNode;  // the menu-advert document's root element
  XmlElement MoreGamesNode;   // the common document's "moregames" element
  int NextMGIndex = 0;        // index of the next cross-promotion picture to fetch
  ConfigState commonState = ConfigState::Pending;  // the common document
  ConfigState menuAdState = ConfigState::Pending;  // the menu-advert document
  // Routines still running (fetches and picture downloads), for whoever waits on the reader.
  int busy() const { return busy_; }

  void Start() override;

  Routine LoadAllCommonXML();
  Routine LoadMenuAdXML();
  // Apply a parsed document. Picture links in it are read relative to where it came from,
  // and only a bundled document may point at bundled files.
  void ReadAllCommonXmlData();
  void ReadMenuAdXmlData();
  Routine DownloadImg(std::string url, int Index);
  int IsFoundMGLink(int Index) const;
  Routine LoadMenuAd();

 private:
  struct Busy;
  // Fetches a document; nullptr (after the log line) when it did not arrive or is not XML.
  Routine Fetch(std::string url, std::shared_ptr<XmlDocument>& out, bool& parse_failed);
  bool Reachable(const std::string& url);
  // A link from a document at `from`, resolved against it; empty when it may not be followed.
  std::string Follow(const std::string& from, const std::string& link) const;
  void ReadCrossPromotion();
  // The push-service attribute, application id and sender id joined by "_", if `e` has it.
  void ReadPushIdentifiers(const XmlElement& e);

  std::shared_ptr<XmlDocument> common_doc_, menu_ad_doc_;
  std::string common_from_, menu_ad_from_;  // where each document was read from
  int busy_ = 0;
};

}  // namespace ts
