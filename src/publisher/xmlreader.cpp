// SPDX-License-Identifier: MIT
#include "publisher/xmlreader.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/web.h"

namespace ts {

namespace {

// The result is a view into the caller's text, so that text must outlive it; text of blanks alone
// comes back empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Decimal text in the C locale, whatever the machine's: surrounding spaces and a leading sign
// are allowed, anything else makes the whole value fail.
bool ParseInt(std::string_view text, int& out) {
  std::string_view s = Trim(text);
  // from_chars takes a minus but not a plus, so the plus is removed here: " +12 " is read as 12.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Both tests are needed: the error code catches a number too large for int, and the end position
  // catches trailing text such as "12a".
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseReal(std::string_view text, float& out) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  // The number is read into a local first, so a failed parse leaves the caller's value as it was.
  // from_chars also accepts "inf" and "nan", which the finite test turns away.
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// There is one piece more than there are separators: "3_7" gives two, "3_7_" gives a third, empty
// one, and empty text gives a single empty piece. The pieces are views into the given text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = s.find(sep, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The longest delay or advert spacing a remote document may set: a day.
constexpr float kMaxRemoteDelay = 86400;
// A prompt's body text: more characters than its panel shows are cut, ending in "…" (the panel
// fits what it can with an ellipsis of its own; this bounds what is kept and laid out).
constexpr std::size_t kMaxRemoteTextChars = 240;
// A link longer than browsers take is no link: it is not used.
constexpr std::size_t kMaxLinkBytes = 2048;

// `text` cut after `max_chars` UTF-8 characters, with "…" in place of the rest.
std::string CapText(std::string text, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;  // inside a character
    if (chars++ == max_chars) {
      text.resize(i);
      text += "\u2026";
      break;
    }
  }
  return text;
}

// A link from a document, or empty (with a warning) when it is too long to be one.
std::string CapLink(std::string link, std::string_view what) {
  if (link.size() <= kMaxLinkBytes) return link;
  Log::Warning("------- {} is {} bytes long, more than a link may be ({}); not used", what,
               link.size(), kMaxLinkBytes);
  return {};
}

// Reads the common document's values in order; the first missing or unreadable one stops the
// reading, and every value after it keeps what it had.
class CommonReading {
 public:
  explicit CommonReading(XmlElement root) : root_(root) {}

  std::optional<std::string> Text(const char* element, const char* attribute) {
    if (stopped_) return std::nullopt;
    auto v = root_.Child(element).Attribute(attribute);
    if (!v) Stop(element, attribute, "is missing");
    return v;
  }
  bool Int(const char* element, const char* attribute, int& out) {
    auto v = Text(element, attribute);
    if (!v) return false;
    if (!ParseInt(*v, out)) return Stop(element, attribute, "is not a whole number");
    return true;
  }
  // A number the game uses as a delay: one outside lowest..highest is not taken (the setting
  // keeps its built-in value) and the reading goes on, since the text itself was readable.
  bool Int(const char* element, const char* attribute, int& out, int lowest, int highest) {
    int v = out;
    if (!Int(element, attribute, v)) return false;
    if (v < lowest || v > highest) return OutOfRange(element, attribute, v, lowest, highest, out);
    out = v;
    return true;
  }
  bool Real(const char* element, const char* attribute, float& out, float lowest, float highest) {
    auto v = Text(element, attribute);
    if (!v) return false;
    float f = 0;
    if (!ParseReal(*v, f)) return Stop(element, attribute, "is not a number");
    if (f < lowest || f > highest) return OutOfRange(element, attribute, f, lowest, highest, out);
    out = f;
    return true;
  }
  // The list is emptied first; a piece that does not parse leaves the pieces before it.
  bool List(const char* element, const char* attribute, std::vector<int>& out) {
    auto v = Text(element, attribute);
    if (!v) return false;
    out.clear();
    for (std::string_view piece : Split(*v, '_')) {
      int n = 0;
      if (!ParseInt(piece, n)) return Stop(element, attribute, "has a piece that is not a number");
      out.push_back(n);
    }
    return true;
  }
  bool Text(const char* element, const char* attribute, std::string& out) {
    auto v = Text(element, attribute);
    if (v) out = std::move(*v);
    return v.has_value();
  }
  // A text shown in a panel: cut to `max_chars` characters with "…".
  bool Shown(const char* element, const char* attribute, std::string& out, std::size_t max_chars) {
    auto v = Text(element, attribute);
    if (!v) return false;
    const std::size_t given = v->size();
    out = CapText(std::move(*v), max_chars);
    if (out.size() < given)
      Log::Warning("------- common XML: {} {} has more than {} characters; cut", element, attribute,
                   max_chars);
    return true;
  }
  // A link: one too long keeps the value it had, and the reading goes on.
  bool Link(const char* element, const char* attribute, std::string& out) {
    auto v = Text(element, attribute);
    if (!v) return false;
    const bool empty = v->empty();
    if (std::string link = CapLink(std::move(*v), attribute); !link.empty() || empty)
      out = std::move(link);
    return true;
  }

 private:
  template <class T>
  bool OutOfRange(const char* element, const char* attribute, T v, T lowest, T highest, T kept) {
    Log::Warning("------- common XML: {} {} = {} is outside {}..{}; {} kept", element, attribute, v,
                 lowest, highest, kept);
    return true;
  }
  bool Stop(const char* element, const char* attribute, const char* why) {
    Log::Warning("------- common XML: {} {} {}; the values after it keep theirs", element,
                 attribute, why);
    stopped_ = true;
    return false;
  }

  XmlElement root_;
  bool stopped_ = false;
};

}  // namespace

// The switch has no default, so a compiler can warn when a new category is left out; the last
// return covers a value outside the enumeration.
std::string_view MenuAdFileName(GameCategory c) {
  switch (c) {
    case GameCategory::Driving:
      return "Driving.xml";
    case GameCategory::Simulation:
      return "Simulation.xml";
    case GameCategory::Action:
      return "Action.xml";
    case GameCategory::Racing:
      return "Racing.xml";
    case GameCategory::Casual:
      return "Casual.xml";
    case GameCategory::Tapping:
      return "Tapping.xml";
    case GameCategory::Match3:
      return "Match3.xml";
    case GameCategory::Other:
      return "Innovative.xml";
  }
  return "Innovative.xml";
}

void AdSettings::SetLocations(std::string_view base, GameCategory category) {
  // The base names a folder: "https://host/pub" holds "ads2018/", it is not a prefix of it.
  std::string folder(base);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += kPublisherFolder;
  AllCommonUrl = folder + "allcomman.xml";
  MenuAdUrl = folder + std::string(MenuAdFileName(category));
}

const char* ConfigStateName(ConfigState s) {
  switch (s) {
    case ConfigState::Pending:
      return "pending";
    case ConfigState::Applied:
      return "applied";
    case ConfigState::Partial:
      return "partial";
    case ConfigState::Failed:
      return "failed";
    case ConfigState::Offline:
      return "offline";
  }
  return "pending";
}

bool XMLReaderHost::isWifi_OR_Data_Availble() {
  return Web::IsReachable();
}

// Counts a running routine for as long as its frame lives (a stopped routine counts down too).
struct XMLReader::Busy {
  explicit Busy(int& n) : n_(n) { ++n_; }
  ~Busy() { --n_; }
  int& n_;
};

void XMLReader::Start() {
  StartCoroutine(LoadAllCommonXML());
  StartCoroutine(LoadMenuAdXML());
}

bool XMLReader::Reachable(const std::string& url) {
  // The bundled documents are read without a network.
  if (Web::LinkScheme(url) == "file") return true;
  return Host ? Host->isWifi_OR_Data_Availble() : Web::IsReachable();
}

// Resolves a link against the document it came from, then checks the scheme. Web links pass from
// either kind of document, a file link passes only from a file document, and other schemes are
// skipped with a warning. An empty link gives an empty result without one.
std::string XMLReader::Follow(const std::string& from, const std::string& link) const {
  if (link.empty()) return {};
  std::string resolved = Web::ResolveLink(from, link);
  const std::string scheme = Web::LinkScheme(resolved);
  // A document from the web never makes the game read a local file.
  if (scheme == "http" || scheme == "https" ||
      (scheme == "file" && Web::LinkScheme(from) == "file"))
    return resolved;
  Log::Warning("------- link skipped in {}: {}", from, link);
  return {};
}

// The address is copied into the coroutine, but the two results are references, so the caller must
// await this while they are alive. A failed download leaves parse_failed unset, which lets the
// caller tell it from text that was fetched but could not be parsed.
Routine XMLReader::Fetch(std::string url, std::shared_ptr<XmlDocument>& out, bool& parse_failed) {
  WebRequestPtr r = Web::GetText(url);
  co_await Web::Wait(r);
  if (!r->ok()) {
    Log::Warning("------- XML not fetched from {}: {}", url, r->error());
    co_return;
  }
  std::string error;
  out = XmlDocument::Parse(r->text(), error);
  if (!out) {
    parse_failed = true;
    Log::Warning("----------------Error loading :\n{}", error);
  }
}

Routine XMLReader::LoadAllCommonXML() {
  Busy busy(busy_);
  if (!Ads) co_return;
  const std::string url = Ads->AllCommonUrl;
  if (!Reachable(url)) {
    Log::Info("No Internet Connection to get XML data");
    commonState = ConfigState::Offline;
    co_return;
  }
  bool parse_failed = false;
  co_await Fetch(url, common_doc_, parse_failed);
  // Set ahead of the checks so that the early exits below leave the right state; the reading
  // replaces it once it begins.
  commonState = ConfigState::Failed;
  if (!common_doc_) co_return;
  MainNode = common_doc_->Child("GameData");
  if (!MainNode) {
    Log::Warning("----------------Error loading :\nno GameData element in {}", url);
    co_return;
  }
  // Recorded before the reading, which may start picture downloads that resolve their links
  // against it.
  common_from_ = url;
  ReadAllCommonXmlData();
}

void XMLReader::ReadAllCommonXmlData() {
  if (!Ads || !MainNode) return;
  AdSettings& a = *Ads;
  commonState = ConfigState::Partial;  // until the last required value is in
  CommonReading r(MainNode);
  if (!r.List("PopUpLvls", "RateInLvls", a.RatingPopInLevels)) return;
  if (!r.List("PopUpLvls", "ShareInLvls", a.SharingPopInLevels)) return;
  if (!r.Int("Coins", "RateCoins", a.RateCoins)) return;
  if (!r.Int("Coins", "ShareCoins", a.ShareCoins)) return;
  if (!r.List("AdType", "RotationType", a.RotationAdsList)) return;
  if (!r.List("AdType", "RotationRewardType", a.RotationVideoAdsList)) return;
  if (Host) Host->SetInitialAdIndex();
  if (!r.Shown("Desc", "RateDesc", a.RateDesc, kMaxRemoteTextChars)) return;
  if (!r.Shown("Desc", "ShareDesc", a.ShareDesc, kMaxRemoteTextChars)) return;
  if (!r.Real("Addelay", "lcaddelay", a.LcAdDelay, 0, kMaxRemoteDelay)) return;
  if (!r.Real("Addelay", "lfaddelay", a.LfAdDelay, 0, kMaxRemoteDelay)) return;
  if (!r.Real("Addelay", "prelfdelay", a.PreLfAdDelay, 0, kMaxRemoteDelay)) return;
  float upl = NAN;  // stays so when the value is out of range: both delays keep theirs
  if (!r.Real("Addelay", "upldelay", upl, 0, kMaxRemoteDelay)) return;
  if (!std::isnan(upl)) a.LsAdDelay = a.UpgradeAdDelay = upl;
  // A negative spacing would let every interstitial through (and -INT_MIN overflows below).
  if (!r.Int("Addelay", "Addelay", a.AdDelay, 0, static_cast<int>(kMaxRemoteDelay))) return;
  a.LastAdShownTime = static_cast<float>(-a.AdDelay);
  if (!r.Link("shareLink", "urlFB", a.ShareUrl)) return;

  const auto pages = r.Text("AdIn", "pages");
  if (!pages) return;
  const auto pieces = Split(*pages, '_');
  if (pieces.size() > a.AdInPages.size())
    Log::Warning(
        "------- common XML: AdIn pages has {} values; those after the first {} are ignored",
        pieces.size(), a.AdInPages.size());
  for (std::size_t k = 0; k < pieces.size() && k < a.AdInPages.size(); ++k) {
    int v = 0;
    if (!ParseInt(pieces[k], v)) {
      Log::Warning(
          "------- common XML: AdIn pages value {} is not a number; the values after it "
          "keep theirs",
          k + 1);
      return;
    }
    a.AdInPages[k] = v;
  }
  commonState = ConfigState::Applied;

  if (XmlElement n = MainNode.Child("Notification")) ReadPushIdentifiers(n);
  MoreGamesNode = MainNode.Child("moregames");
  if (MoreGamesNode) ReadCrossPromotion();
}

void XMLReader::ReadPushIdentifiers(const XmlElement& e) {
  const auto ids = e.Attribute(kPushAttribute);
  if (!ids) return;
  // Splits at the first underscore alone, so "12_ab_c" gives "12" and "ab_c".
  const std::size_t at = ids->find('_');
  if (at == std::string::npos)
    Log::Warning("------- {} {} has no '_' between its two ids", e.name(), kPushAttribute);
  else if (Host)
    Host->SetPushIdentifiers(ids->substr(0, at), ids->substr(at + 1));
}

void XMLReader::ReadCrossPromotion() {
  AdSettings& a = *Ads;
  a.MgImgLinkList.clear();
  for (int i = 1; i <= 10; ++i)
    if (auto v = MoreGamesNode.Attribute("mgImgLink" + std::to_string(i)))
      a.MgImgLinkList.push_back(CapLink(*v, "a cross-promotion picture link"));
  a.MgLinkToList.clear();
  for (std::size_t i = 1; i <= a.MgImgLinkList.size(); ++i)
    if (auto v = MoreGamesNode.Attribute("mgLinkto" + std::to_string(i)))
      a.MgLinkToList.push_back(CapLink(*v, "a cross-promotion target"));
  a.MgImgList.assign(a.MgImgLinkList.size(), nullptr);
  if (!a.MgImgLinkList.empty()) StartCoroutine(DownloadImg(a.MgImgLinkList[0], 0));
}

// Looks for an earlier entry with the same link whose picture is loaded, to save a second
// download. With links A, B, A, index 2 gives 0 if the first picture arrived; if it failed, the
// result is -1 and the link is fetched again.
int XMLReader::IsFoundMGLink(int Index) const {
  if (!Ads || Index < 0 || Index >= static_cast<int>(Ads->MgImgLinkList.size())) return -1;
  for (int j = 0; j < Index; ++j)
    if (Ads->MgImgLinkList[j] == Ads->MgImgLinkList[Index] && Ads->MgImgList[j]) return j;
  return -1;
}

Routine XMLReader::DownloadImg(std::string url, int Index) {
  Busy busy(busy_);
  if (!Ads || Index < 0 || Index >= static_cast<int>(Ads->MgImgList.size())) co_return;
  NextMGIndex = Index + 1;
  if (const int found = IsFoundMGLink(Index); found >= 0) {
    Ads->MgImgList[Index] = Ads->MgImgList[found];
  } else if (const std::string link = Follow(common_from_, url); !link.empty()) {
    WebRequestPtr r = Web::GetTexture(link, Ads->MgPictureWidth, Ads->MgPictureHeight);
    co_await Web::Wait(r);
    if (r->ok())
      Ads->MgImgList[Index] = r->texture();
    else
      Log::Info("------- cross-promotion picture {} not loaded: {}", Index + 1, r->error());
  }
  const int count = static_cast<int>(Ads->MgLinkToList.size());
  if (NextMGIndex < count && NextMGIndex < static_cast<int>(Ads->MgImgLinkList.size()))
    co_await DownloadImg(Ads->MgImgLinkList[NextMGIndex], NextMGIndex);
  if (Host && !Host->IsMGListCreated() && NextMGIndex >= count) Host->CreateMGList(count);
}

Routine XMLReader::LoadMenuAdXML() {
  Busy busy(busy_);
  if (!Ads) co_return;
  const std::string url = Ads->MenuAdUrl;
  if (!Reachable(url)) {
    Log::Info("No Internet Connection to get XML data");
    menuAdState = ConfigState::Offline;
    co_return;
  }
  bool parse_failed = false;
  co_await Fetch(url, menu_ad_doc_, parse_failed);
  menuAdState = ConfigState::Failed;
  if (menu_ad_doc_) {
    MainMenuAdNode = menu_ad_doc_->Child("games");
    if (!MainMenuAdNode) {
      Log::Warning("----------------Error loading :\nno games element in {}", url);
      // A document without the games element is treated like one that did not parse, so it too
      // starts the push service below.
      parse_failed = true;
    }
  }
  if (parse_failed) {
    if (Host) Host->initPushServiceLocally();
    co_return;
  }
  // Reached without a node when the download itself failed; the state is already Failed.
  if (!MainMenuAdNode) co_return;
  menu_ad_from_ = url;
  ReadMenuAdXmlData();
}

void XMLReader::ReadMenuAdXmlData() {
  if (!Ads || !MainMenuAdNode) return;
  AdSettings& a = *Ads;
  const XmlElement own = MainMenuAdNode.Child(ApplicationIdentifier);
  const XmlElement e = own ? own : MainMenuAdNode.Child("common");
  if (!e) {
    Log::Warning("------- menu-advert XML has neither {} nor common", ApplicationIdentifier);
    if (Host) Host->initPushServiceLocally();
    return;
  }
  if (own) ReadPushIdentifiers(own);
  menuAdState = ConfigState::Applied;
  a.MenuAdImgLink = Follow(menu_ad_from_, CapLink(e.Attribute("mimg").value_or(""), "mimg"));
  a.MenuAdLinkTo = CapLink(e.Attribute("linkto").value_or(""), "linkto");
  a.MgLink = CapLink(e.Attribute("MgLink").value_or(""), "MgLink");
  a.ExitLink = CapLink(e.Attribute("exitLink").value_or(""), "exitLink");
  if (Host) Host->LoadDummyUrls();
  if (!a.MenuAdImgLink.empty()) StartCoroutine(LoadMenuAd());
  if (Host) Host->initPushServiceLocally();
}

Routine XMLReader::LoadMenuAd() {
  Busy busy(busy_);
  if (!Ads) co_return;
  WebRequestPtr r =
      Web::GetTexture(Ads->MenuAdImgLink, Ads->MenuAdPictureWidth, Ads->MenuAdPictureHeight);
  co_await Web::Wait(r);
  if (!r->ok()) {
    Log::Info("menuAd not loaded={}", r->error());
    co_return;
  }
  Ads->menuAdImg = r->texture();
  if (!Host) co_return;
  Host->SetMenuAdTexture(Ads->menuAdImg);
  if (!Host->IsWelcomeGiftShowing() && PlayerPrefs::GetString("IsGotWelcomeGift") == "true")
    Host->OpenMenuScene(0, true);
}

}  // namespace ts
