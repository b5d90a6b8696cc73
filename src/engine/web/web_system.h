// SPDX-License-Identifier: MIT
// The web service behind platform/web.h: it checks every link, hands fetches to a backend, polls
// the backend once per frame (never waiting), reads the bundled documents, decodes pictures and
// opens links through an opener. The backend is libcurl's multi interface in real runs and a
// scripted fake in tests; the opener spawns xdg-open in a window run and records headless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend_slot.h"
#include "engine/engine.h"
#include "platform/web.h"

namespace ts::engine {

// Limits of every fetch. Tests shorten the timeouts; the game keeps these.
struct WebSettings {
  double connect_timeout = 5;          // seconds to reach the server
  double total_timeout = 10;           // seconds for the whole request, redirects included
  int max_redirects = 3;               // a fourth redirect fails the request
  std::size_t text_cap = 256 * 1024;   // bytes of a document; more aborts the request
  std::size_t picture_cap = 2u << 20;  // bytes of a picture; more aborts the request
  int max_picture_side = 2048;         // pixels; a larger picture header fails the picture
  // A PEM file of the certificates https servers are checked against; empty: the system's.
  std::string ca_file;
  // Decoded bytes (4 a pixel) of every remote picture kept alive and being decoded, together.
  std::size_t picture_budget = 48u << 20;
  // Pictures decode on a worker thread (a window run: a large one takes more than a frame).
  // Off, they decode in the frame their body arrives, so a headless run repeats exactly.
  bool background_decode = true;
};

enum class NetworkMode { Auto, On, Off };

// One fetch as the backend should make it: http or https only, at most `cap` bytes of body.
struct WebFetch {
  std::uint64_t id = 0;
  std::string url;
  std::size_t cap = 0;
};

// How a fetch ended. `error` is empty on success (a status below 400).
struct WebOutcome {
  std::uint64_t id = 0;
  std::string error;
  long status = 0;
  std::string body;
};

class WebBackend {
 public:
  virtual ~WebBackend() = default;
  virtual void Start(const WebFetch& fetch, const WebSettings& settings) = 0;
  // Moves on every running fetch without waiting and appends those that ended.
  virtual void Poll(std::vector<WebOutcome>& finished) = 0;
  // Bytes held for fetches still running (bodies so far).
  virtual std::size_t bufferedBytes() const = 0;
};

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Hands a checked link on; false when that failed.
  virtual bool Open(const std::string& url) = 0;
  // Called once per frame: reaps what the opener started.
  virtual void Poll() {}
};

// Stands in while no backend is plugged: no network, so every fetch ends with an error.
class NullWebBackend : public WebBackend {
 public:
  void Start(const WebFetch& fetch, const WebSettings&) override { ids_.push_back(fetch.id); }
  void Poll(std::vector<WebOutcome>& finished) override {
    for (std::uint64_t id : ids_) finished.push_back({id, "no web backend", 0, {}});
    ids_.clear();
  }
  std::size_t bufferedBytes() const override { return 0; }

 private:
  std::vector<std::uint64_t> ids_;
};

// Records the links it is asked to open: headless runs, tests, and the stand-in while no
// opener is plugged.
class RecordingOpener : public LinkOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// The parts of a link the service looks at, read with curl's URL parser. Nothing when the link
// does not parse as an absolute URL.
struct ParsedLink {
  std::string scheme;  // lower case
  std::string host;
  std::string path;  // decoded
};
std::optional<ParsedLink> ParseLink(std::string_view url);
// `link` resolved against `base` (a relative link takes base's scheme, host and folder); empty
// when either does not parse.
std::string ResolveLink(std::string_view base, std::string_view link);

// The most pixels a picture is kept at, across and up; 0 for no limit.
struct PictureFit {
  int width = 0, height = 0;
};

class WebSystem : public System {
 public:
  Phase phase() const override { return Phase::Web; }
  const char* name() const override { return "web"; }
  // nullptr for either: its stand-in (no network; links recorded).
  WebSystem(std::unique_ptr<WebBackend> backend, std::unique_ptr<LinkOpener> opener,
            WebSettings settings = {});
  ~WebSystem() override;

  // A picture larger than `fit` pixels (0: no limit) is scaled down to fit as it is decoded.
  WebRequestPtr Get(WebRequestKind kind, std::string_view url, PictureFit fit = {});
  // Decoded bytes of the remote pictures alive now, and of those being decoded.
  std::size_t pictureBytes();
  std::size_t decodingBytes() const;
  bool Reachable() const;
  bool OpenLink(std::string_view url);

  void BeginFrame() override;

  // `--network on|off`; Auto asks the network interfaces.
  void SetNetworkMode(NetworkMode m) { mode_ = m; }
  NetworkMode networkMode() const { return mode_; }
  // The one folder a file: link may read from (the bundled publisher documents); none by default.
  void SetLocalRoot(std::filesystem::path dir);
  const WebSettings& settings() const { return settings_; }
  WebSettings& settings() { return settings_; }
  LinkOpener& opener() { return *opener_; }
  // Swaps the backend while the game runs (nullptr: the stand-in) and hands back the one it
  // replaces; requests it was running end with an error.
  std::unique_ptr<WebBackend> PlugBackend(std::unique_ptr<WebBackend> backend);
  std::size_t pending() const {
    return running_.size() + local_.size() + decoding_.size() + waiting_.size();
  }
  std::size_t bufferedBytes() const { return backend_->bufferedBytes(); }

 private:
  // Ends a request; a picture that passed its header check is decoded on a worker thread
  // and ends on a later frame.
  void Complete(const WebRequestPtr& r, std::string error, long status, std::string body);
  struct Decoded {
    std::vector<std::uint8_t> pixels;  // bottom row first
    int width = 0, height = 0;
    std::string error;
  };
  struct Decoding {
    WebRequestPtr request;
    long status = 0;
    std::size_t bytes = 0;  // its share of the budget while it decodes
    std::future<Decoded> result;
  };
  // A picture whose header passed, waiting for room in the budget to be decoded.
  struct Waiting {
    WebRequestPtr request;
    long status = 0;
    std::string body;
    std::size_t bytes = 0;  // decoded at full size
    PictureFit fit;
  };
  void FinishDecoded();
  // Decodes the waiting pictures that fit in the budget; fails those that never can.
  void StartDecodes();
  static Decoded DecodePicture(const std::string& body, PictureFit fit);
  void FinishPicture(WebRequest& r, long status, Decoded d);
  std::string ReadLocal(const ParsedLink& link, std::size_t cap, std::string& body) const;

  BackendSlot<WebBackend, NullWebBackend> backend_;
  BackendSlot<LinkOpener, RecordingOpener> opener_;
  WebSettings settings_;
  NetworkMode mode_ = NetworkMode::Auto;
  std::optional<std::filesystem::path> local_root_;
  std::uint64_t next_id_ = 1;
  std::unordered_map<std::uint64_t, WebRequestPtr> running_;
  std::vector<std::pair<WebRequestPtr, ParsedLink>> local_;  // file: reads, done next frame
  std::vector<WebOutcome> finished_;
  std::vector<Decoding> decoding_;
  std::vector<Waiting> waiting_;
  std::unordered_map<const WebRequest*, PictureFit> fits_;  // pictures asked for at a size
  std::vector<std::pair<std::weak_ptr<Texture>, std::size_t>> kept_;  // decoded, with bytes
};

// True when a network interface other than loopback is up and running.
bool AnyNetworkInterfaceUp();

// The real backend: libcurl's multi interface, TLS checks on, http and https only.
std::unique_ptr<WebBackend> MakeCurlBackend();
// Spawns `xdg-open <link>` (no shell) and reaps the child.
std::unique_ptr<LinkOpener> MakeSpawnOpener();

// Adds the web service: the curl backend, and the spawning opener when `open_links` (a window
// run) or a recording one (headless).
WebSystem& AddWebSystem(Engine& engine, bool open_links, NetworkMode mode = NetworkMode::Auto);

}  // namespace ts::engine
