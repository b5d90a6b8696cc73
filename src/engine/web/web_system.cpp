// SPDX-License-Identifier: MIT
#include "engine/web/web_system.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/gfx/png_codec.h"
#include "platform/files.h"
#include "platform/log.h"

namespace ts {

namespace {
// One parsed link of curl's URL API.
struct UrlHandle {
  CURLU* h = curl_url();
  ~UrlHandle() { curl_url_cleanup(h); }
  UrlHandle() = default;
  UrlHandle(const UrlHandle&) = delete;
  UrlHandle& operator=(const UrlHandle&) = delete;
  // Gives an empty string both for a part the link lacks and for one curl fails to return. curl
  // allocates the text, so it is copied and then released.
  std::string Part(CURLUPart part, unsigned flags = 0) const {
    char* out = nullptr;
    std::string s;
    if (curl_url_get(h, part, &out, flags) == CURLUE_OK && out) s = out;
    curl_free(out);
    return s;
  }
};
}  // namespace

void WebRequest::Finish(std::string error, long response_code, std::string body,
                        TexturePtr picture) {
  done_ = true;
  error_ = std::move(error);
  response_code_ = response_code;
  text_ = std::move(body);
  texture_ = std::move(picture);
}

namespace engine {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsWebScheme(const std::string& s) {
  return s == "http" || s == "https";
}

// PNG signature and IHDR: width and height are the big-endian words at bytes 16 and 20.
// `bytes` gets what the picture takes decoded at full size.
std::string CheckPictureHeader(const std::string& body, int max_side, std::size_t& bytes) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), the chunk length (4), the name IHDR at byte 12 (4), and the
  // width and height (4 each). The size test comes first because everything after it reads at
  // fixed offsets.
  if (body.size() < 24 ||
      !std::equal(kSig, kSig + 8, body.begin(),
                  [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }) ||
      body.compare(12, 4, "IHDR") != 0)
    return "not a PNG picture";
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(body[at + i]);
    return v;
  };
  const std::uint32_t w = word(16), h = word(20);
  if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(max_side) ||
      h > static_cast<std::uint32_t>(max_side))
    return fmt::format("picture of {}x{} pixels is larger than {}x{}", w, h, max_side, max_side);
  // Widened to size_t before the multiplication. 640x480 gives 1,228,800 bytes, the amount
  // StartDecodes counts against the budget.
  bytes = static_cast<std::size_t>(w) * h * 4;
  return {};
}

}  // namespace

// CURLU_NON_SUPPORT_SCHEME also lets through schemes curl cannot fetch, so the caller decides
// which to accept: Get takes http, https and file, OpenLink only the first two.
std::optional<ParsedLink> ParseLink(std::string_view url) {
  UrlHandle u;
  const std::string s(url);
  // Only absolute links with a scheme of their own; no guessing of "example.org/x".
  if (!u.h || curl_url_set(u.h, CURLUPART_URL, s.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  ParsedLink p;
  p.scheme = Lower(u.Part(CURLUPART_SCHEME));
  p.host = u.Part(CURLUPART_HOST);
  p.path = u.Part(CURLUPART_PATH, CURLU_URLDECODE);
  return p;
}

// The first set fills the handle with the base; a second set on a filled handle makes curl resolve
// the new link against it. A base with path /docs/a.html and the link b.html give the path
// /docs/b.html.
std::string ResolveLink(std::string_view base, std::string_view link) {
  UrlHandle u;
  const std::string b(base), l(link);
  if (!u.h || curl_url_set(u.h, CURLUPART_URL, b.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return {};
  if (curl_url_set(u.h, CURLUPART_URL, l.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
  return u.Part(CURLUPART_URL);
}

bool AnyNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

WebSystem::WebSystem(std::unique_ptr<WebBackend> backend, std::unique_ptr<LinkOpener> opener,
                     WebSettings settings)
    : backend_(std::move(backend)), opener_(std::move(opener)), settings_(settings) {}

// decoding_ holds futures from std::async, whose destructors wait for their task, so tearing the
// system down waits for decodes still running.
WebSystem::~WebSystem() = default;

// ReadLocal compares resolved paths part by part, so the root is resolved too; otherwise a root
// reached through a symlink would match none of its own files.
void WebSystem::SetLocalRoot(std::filesystem::path dir) {
  std::error_code ec;
  auto canon = std::filesystem::weakly_canonical(dir, ec);
  local_root_ = ec ? dir : canon;
}

bool WebSystem::Reachable() const {
  switch (mode_) {
    case NetworkMode::On:
      return true;
    case NetworkMode::Off:
      return false;
    case NetworkMode::Auto:
      break;
  }
  return AnyNetworkInterfaceUp();
}

// Each path returns a request, never null. A refused link comes back already finished with its
// error, a file link waits in local_ for the next BeginFrame, and a web link goes to the backend
// and is picked up by a later one.
WebRequestPtr WebSystem::Get(WebRequestKind kind, std::string_view url, PictureFit fit) {
  auto r = std::make_shared<WebRequest>(kind, std::string(url));
  // The key is a bare pointer, so the entry must go before the request dies, or a new request at
  // the same address would inherit the size. Complete and PlugBackend remove it.
  if (kind == WebRequestKind::Picture && fit.width > 0 && fit.height > 0) fits_[r.get()] = fit;
  const auto link = ParseLink(url);
  if (!link) {
    Complete(r, "not a link", 0, {});
    return r;
  }
  // Tested before Reachable, so bundled files can be read with the network off.
  if (link->scheme == "file") {
    local_.push_back({r, *link});
    return r;
  }
  if (!IsWebScheme(link->scheme) || link->host.empty()) {
    Complete(r, fmt::format("only http and https links are fetched, not {}", link->scheme), 0, {});
    return r;
  }
  if (!Reachable()) {
    Complete(r, "the network is not reachable", 0, {});
    return r;
  }
  WebFetch f;
  f.id = next_id_++;
  f.url = std::string(url);
  f.cap = kind == WebRequestKind::Text ? settings_.text_cap : settings_.picture_cap;
  running_.emplace(f.id, r);
  backend_->Start(f, settings_);
  return r;
}

std::string WebSystem::ReadLocal(const ParsedLink& link, std::size_t cap, std::string& body) const {
  namespace fs = std::filesystem;
  if (!local_root_ || !link.host.empty()) return "file links are read only from the bundled folder";
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(fs::path(link.path), ec);
  if (ec) return "file link does not resolve";
  // The resolved path must lie inside the root: "..", links and symlinks do not lead out.
  auto [root_end, file_it] =
      std::mismatch(local_root_->begin(), local_root_->end(), file.begin(), file.end());
  // The whole root must match and at least one part must be left over, so the root itself is
  // refused. Parts are compared, not text: with root /data/docs, the path /data/docs2/a differs at
  // docs2 although its first characters agree.
  if (root_end != local_root_->end() || file_it == file.end())
    return "file links are read only from the bundled folder";
  // A pipe or a directory in the bundled folder is refused before it is opened, not waited on.
  std::string why;
  switch (Files::ReadAll(file.string(), body, why, cap)) {
    case Files::Read::Ok:
      return {};
    case Files::Read::Failed:
      if (fs::file_size(file, ec) > cap) return fmt::format("body is larger than {} bytes", cap);
      [[fallthrough]];
    default:
      return "file cannot be read";
  }
}

// Refusals, local reads and finished fetches all end up here. An error or a text ends the request
// at once; a picture has its header checked and then joins waiting_, where StartDecodes picks it
// up.
void WebSystem::Complete(const WebRequestPtr& r, std::string error, long status, std::string body) {
  PictureFit fit;
  if (auto f = fits_.find(r.get()); f != fits_.end()) {
    fit = f->second;
    fits_.erase(f);
  }
  if (!error.empty() || r->kind() != WebRequestKind::Picture) {
    if (!error.empty()) body.clear();
    r->Finish(std::move(error), status, std::move(body), nullptr);
    return;
  }
  std::size_t bytes = 0;
  // Checked before anything is decoded, since a small compressed body can unpack to a very large
  // picture.
  error = CheckPictureHeader(body, settings_.max_picture_side, bytes);
  if (!error.empty()) {
    r->Finish(std::move(error), status, {}, nullptr);
    return;
  }
  waiting_.push_back({r, status, std::move(body), bytes, fit});
  StartDecodes();
}

// Not const, because it first drops the entries whose texture is gone. kept_ holds weak pointers,
// so counting a picture does not keep it alive.
std::size_t WebSystem::pictureBytes() {
  std::erase_if(kept_, [](const auto& k) { return k.first.expired(); });
  std::size_t n = 0;
  for (const auto& k : kept_) n += k.second;
  return n;
}

std::size_t WebSystem::decodingBytes() const {
  std::size_t n = 0;
  for (const Decoding& d : decoding_) n += d.bytes;
  return n;
}

// Works strictly from the front, so a large picture that has to wait also holds back smaller ones
// behind it. With the default 48 MiB, three pictures of 16 MiB can decode together and a fourth
// waits.
void WebSystem::StartDecodes() {
  while (!waiting_.empty()) {
    const std::size_t kept = pictureBytes(), busy = decodingBytes();
    Waiting& w = waiting_.front();
    if (kept + busy + w.bytes > settings_.picture_budget) {
      // Others being decoded make room as they finish (a small picture is kept smaller than
      // it decodes); the pictures kept alive only when the game lets them go.
      if (busy > 0) return;
      // Reached only with no decode running, so no room is on its way: the kept textures and this
      // picture alone pass the budget.
      const std::string error = fmt::format(
          "pictures would pass their memory budget of {} MiB ({} MiB kept, this one {} MiB)",
          settings_.picture_budget >> 20, kept >> 20, w.bytes >> 20);
      Log::Warning("{}: {}", w.request->url(), error);
      w.request->Finish(error, w.status, {}, nullptr);
      waiting_.erase(waiting_.begin());
      continue;
    }
    Waiting next = std::move(w);
    waiting_.erase(waiting_.begin());
    if (!settings_.background_decode) {
      FinishPicture(*next.request, next.status, DecodePicture(next.body, next.fit));
      continue;
    }
    // A picture as large as allowed takes tens of milliseconds to decode: more than a frame.
    Decoding d;
    d.request = std::move(next.request);
    d.status = next.status;
    d.bytes = next.bytes;
    // The worker gets its own body and fit and calls a static function, so it shares no state with
    // the system and needs no lock. Its result comes back through the future.
    d.result = std::async(std::launch::async, [body = std::move(next.body), fit = next.fit] {
      return DecodePicture(body, fit);
    });
    decoding_.push_back(std::move(d));
  }
}

namespace {

// `src` (w x h RGBA) averaged down to nw x nh: each new pixel is the mean of the pixels its
// footprint covers, so nothing is dropped as a plain sample would drop it.
std::vector<std::uint8_t> Shrink(const std::vector<std::uint8_t>& src, int w, int h, int nw,
                                 int nh) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * nh * 4);
  for (int y = 0; y < nh; ++y) {
    // Footprints meet without gap or overlap: 5 rows shrunk to 2 give rows 0-1 and 2-4. The long
    // long avoids overflow in the product, and max keeps at least one row, so `n` below is not
    // zero.
    const int y0 = static_cast<int>(static_cast<long long>(y) * h / nh);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * h / nh));
    for (int x = 0; x < nw; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * w / nw);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * w / nw));
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c)
            sum[c] += src[(static_cast<std::size_t>(sy) * w + sx) * 4 + c];
      // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2,
      // where plain division gives 1.
      const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
      for (int c = 0; c < 4; ++c)
        out[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
            static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace

WebSystem::Decoded WebSystem::DecodePicture(const std::string& body, PictureFit fit) {
  Decoded out;
  if (auto img = DecodePngMemory(body.data(), body.size(), out.error, /*bottom_first=*/true)) {
    out.width = img->width;
    out.height = img->height;
    out.pixels = std::move(img->pixels);
  }
  if (out.error.empty() && fit.width > 0 && fit.height > 0 &&
      (out.width > fit.width || out.height > fit.height)) {
    // The smaller ratio fits both sides and keeps the shape: 1600x1200 into 400x400 takes
    // min(0.25, 0.33) and gives 400x300.
    const double k = std::min(static_cast<double>(fit.width) / out.width,
                              static_cast<double>(fit.height) / out.height);
    // A thin picture could round to nothing: 2000x4 into 100x100 scales by 0.05, the height of 0.2
    // rounds to 0 and the clamp makes it 1.
    const int nw = std::clamp(static_cast<int>(std::lround(out.width * k)), 1, fit.width);
    const int nh = std::clamp(static_cast<int>(std::lround(out.height * k)), 1, fit.height);
    out.pixels = Shrink(out.pixels, out.width, out.height, nw, nh);
    out.width = nw;
    out.height = nh;
  }
  return out;
}

void WebSystem::FinishPicture(WebRequest& r, long status, Decoded d) {
  TexturePtr picture;
  if (d.error.empty()) {
    picture = std::make_shared<Texture>(1, 1);
    picture->SetPixels(d.width, d.height, std::move(d.pixels));
    // Counted at its final size, after any shrinking, for as long as someone holds the texture.
    kept_.emplace_back(picture, static_cast<std::size_t>(d.width) * d.height * 4);
  } else {
    Log::Warning("{}: {}", r.url(), d.error);
  }
  r.Finish(d.error.empty() ? std::string() : "picture cannot be decoded: " + d.error, status, {},
           std::move(picture));
}

void WebSystem::FinishDecoded() {
  bool finished = false;
  for (auto it = decoding_.begin(); it != decoding_.end();) {
    if (it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    FinishPicture(*it->request, it->status, it->result.get());
    it = decoding_.erase(it);
    finished = true;
  }
  // Waiting pictures are tried even if no decode ended, as the game may have released textures
  // since the last frame. This comes after the loop because StartDecodes appends to decoding_,
  // which could invalidate `it`.
  if (finished || !waiting_.empty()) StartDecodes();
}

// Local files come first, then fetches, then decodes, so a picture whose body arrives in this
// frame can have its decode started in the same frame if the budget allows.
void WebSystem::BeginFrame() {
  for (auto& [req, link] : std::exchange(local_, {})) {
    std::string body;
    const std::size_t cap =
        req->kind() == WebRequestKind::Text ? settings_.text_cap : settings_.picture_cap;
    std::string error = ReadLocal(link, cap, body);
    if (!error.empty()) body.clear();
    Complete(req, std::move(error), 0, std::move(body));
  }
  if (!running_.empty()) {
    finished_.clear();
    backend_->Poll(finished_);
    for (WebOutcome& o : finished_) {
      auto it = running_.find(o.id);
      if (it == running_.end()) continue;
      WebRequestPtr r = std::move(it->second);
      running_.erase(it);
      Complete(r, std::move(o.error), o.status, std::move(o.body));
    }
  }
  FinishDecoded();
  opener_->Poll();
}

// Only requests still being fetched end here. Local reads, waiting pictures and decodes under way
// go on, as they no longer need a backend.
std::unique_ptr<WebBackend> WebSystem::PlugBackend(std::unique_ptr<WebBackend> backend) {
  // The old backend takes its transfers with it.
  for (auto& [id, r] : std::exchange(running_, {})) {
    fits_.erase(r.get());
    r->Finish("web backend replaced", 0, {}, nullptr);
  }
  return backend_.Plug(std::move(backend));
}

// Refuses file links, unlike Get, and does not ask Reachable. True means that the opener took the
// link.
bool WebSystem::OpenLink(std::string_view url) {
  const auto link = ParseLink(url);
  if (!link || !IsWebScheme(link->scheme) || link->host.empty()) {
    Log::Warning("link not opened (only http and https links with a host open): {}", url);
    return false;
  }
  return opener_->Open(std::string(url));
}

WebSystem& AddWebSystem(Engine& engine, bool open_links, NetworkMode mode) {
  auto sys =
      std::make_unique<WebSystem>(MakeCurlBackend(), open_links ? MakeSpawnOpener() : nullptr);
  sys->SetNetworkMode(mode);
  WebSystem& ref = *sys;
  engine.AddSystem(std::move(sys));
  return ref;
}

}  // namespace engine

namespace {
engine::WebSystem* CurrentWeb() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetSystem<engine::WebSystem>() : nullptr;
}
// Gives callers a request that has already ended with an error, so they need no null check when no
// service runs.
WebRequestPtr Unserved(WebRequestKind kind, std::string_view url) {
  auto r = std::make_shared<WebRequest>(kind, std::string(url));
  r->Finish("no web service", 0, {}, nullptr);
  return r;
}
}  // namespace

WebRequestPtr Web::GetText(std::string_view url) {
  auto* s = CurrentWeb();
  return s ? s->Get(WebRequestKind::Text, url) : Unserved(WebRequestKind::Text, url);
}
WebRequestPtr Web::GetTexture(std::string_view url) {
  auto* s = CurrentWeb();
  return s ? s->Get(WebRequestKind::Picture, url) : Unserved(WebRequestKind::Picture, url);
}
WebRequestPtr Web::GetTexture(std::string_view url, int max_width, int max_height) {
  auto* s = CurrentWeb();
  return s ? s->Get(WebRequestKind::Picture, url, {max_width, max_height})
           : Unserved(WebRequestKind::Picture, url);
}
std::string Web::LinkScheme(std::string_view url) {
  auto link = engine::ParseLink(url);
  return link ? link->scheme : std::string();
}
std::string Web::ResolveLink(std::string_view base, std::string_view link) {
  return engine::ResolveLink(base, link);
}
// Scheme and path are set separately so that curl can escape the path: /a b.txt becomes
// /a%20b.txt. ParseLink decodes it again when the link is read.
std::string Web::FileLink(std::string_view absolute_path) {
  UrlHandle u;
  const std::string path(absolute_path);
  if (!u.h || curl_url_set(u.h, CURLUPART_SCHEME, "file", 0) != CURLUE_OK ||
      curl_url_set(u.h, CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK)
    return {};
  return u.Part(CURLUPART_URL);
}
bool Web::IsReachable() {
  auto* s = CurrentWeb();
  return s && s->Reachable();
}
bool Web::OpenURL(std::string_view url) {
  auto* s = CurrentWeb();
  if (!s) {
    Log::Warning("link not opened (no web service): {}", url);
    return false;
  }
  return s->OpenLink(url);
}

}  // namespace ts
