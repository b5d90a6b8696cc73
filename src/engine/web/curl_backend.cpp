// SPDX-License-Identifier: MIT
// The real web backend on libcurl's multi interface, and the link opener that spawns xdg-open.
// Poll moves every transfer on without waiting, so a slow or endless server never holds a frame.
#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/web/web_system.h"
#include "platform/log.h"

extern char** environ;

namespace ts::engine {

namespace {

// Held by unique_ptr in transfers_, so its address stays the same while that vector grows or
// shrinks. curl keeps this raw address as write target and private data.
struct Transfer {
  CURL* easy = nullptr;
  std::uint64_t id = 0;
  std::size_t cap = 0;
  std::string body;
  bool over_cap = false;
};

// The cap is tested before anything is appended, so the body never exceeds it: with a cap of 100
// and 90 bytes held, a chunk of 20 is refused whole.
std::size_t Write(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t bytes = size * n;
  if (t->body.size() + bytes > t->cap) {
    t->over_cap = true;
    return 0;  // aborts the transfer (CURLE_WRITE_ERROR)
  }
  t->body.append(data, bytes);
  return bytes;
}

class CurlBackend : public WebBackend {
 public:
  CurlBackend() {
    static std::once_flag once;
    // The global setup runs once per process, however many backends are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }
  ~CurlBackend() override {
    // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
    // goes last.
    for (auto& t : transfers_) {
      curl_multi_remove_handle(multi_, t->easy);
      curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(multi_);
  }

  void Start(const WebFetch& f, const WebSettings& s) override {
    auto t = std::make_unique<Transfer>();
    t->id = f.id;
    t->cap = f.cap;
    CURL* e = t->easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, f.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A document asked for over https is never handed over in the clear: its redirects stay on
    // https (a plain http hop fails the request as an unsupported protocol).
    const bool secure = f.url.size() >= 6 && curl_strnequal(f.url.c_str(), "https:", 6);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(s.max_redirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connect_timeout * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.total_timeout * 1000));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, s.ca_file.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A server that says up front that the body is too large is refused before it sends it.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(f.cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "throttlestorm");
    curl_multi_add_handle(multi_, e);
    transfers_.push_back(std::move(t));
  }

  void Poll(std::vector<WebOutcome>& finished) override {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      // Gets back the Transfer that Start stored as the handle's private data.
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
      WebOutcome o;
      o.id = t->id;
      curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &o.status);
      const CURLcode code = m->data.result;
      // The cap comes first because curl reports the abort from Write as a mere write error. A
      // status of 400 or more counts as a failure although the transfer itself went well, and the
      // body is handed on only when nothing failed.
      if (t->over_cap || code == CURLE_FILESIZE_EXCEEDED)
        o.error = fmt::format("body is larger than {} bytes", t->cap);
      else if (code != CURLE_OK)
        o.error = curl_easy_strerror(code);
      else if (o.status >= 400)
        o.error = fmt::format("HTTP status {}", o.status);
      else
        o.body = std::move(t->body);
      finished.push_back(std::move(o));
      // Must come last: it frees both the easy handle and the Transfer, after which neither
      // m->easy_handle nor t may be used.
      Drop(t);
    }
  }

  // Counts the bytes held by transfers that have not been dropped yet.
  std::size_t bufferedBytes() const override {
    std::size_t n = 0;
    for (const auto& t : transfers_) n += t->body.size();
    return n;
  }

 private:
  void Drop(Transfer* t) {
    curl_multi_remove_handle(multi_, t->easy);
    curl_easy_cleanup(t->easy);
    std::erase_if(transfers_, [t](const auto& p) { return p.get() == t; });
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

class SpawnOpener : public LinkOpener {
 public:
  ~SpawnOpener() override {
    // xdg-open hands the link to the browser and exits; wait for the last ones at shutdown.
    for (pid_t p : children_) waitpid(p, nullptr, 0);
  }
  bool Open(const std::string& url) override {
    std::string prog = "xdg-open";
    std::string arg = url;
    // argv wants writable strings, hence the local copies. The link travels as one argument with
    // no shell to interpret it.
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
      Log::Warning("link not opened: xdg-open could not be started ({})", std::strerror(rc));
      return false;
    }
    children_.push_back(pid);
    // True means that the program was started, not that a browser showed the link.
    return true;
  }
  void Poll() override {
    // With WNOHANG, waitpid gives 0 while the child still runs. A process id or an error both end
    // the tracking. Without this call, exited children would stay behind as zombies until
    // shutdown.
    std::erase_if(children_, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  }

 private:
  std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<WebBackend> MakeCurlBackend() {
  return std::make_unique<CurlBackend>();
}
std::unique_ptr<LinkOpener> MakeSpawnOpener() {
  return std::make_unique<SpawnOpener>();
}

}  // namespace ts::engine
