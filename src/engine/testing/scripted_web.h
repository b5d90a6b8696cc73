// SPDX-License-Identifier: MIT
// A scripted web backend for tests (plugged with WebSystem::PlugBackend or given at its making):
// each link answers with the body, status or error a test gives it, after a given number of polls
// (frames). Links nobody scripted answer "HTTP status 404". Every fetch it was asked for is kept,
// in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/web/web_system.h"

namespace ts::engine {

class ScriptedWebBackend : public WebBackend {
 public:
  struct Answer {
    std::string body;
    long status = 200;
    std::string error;  // a transport error ("Timeout was reached"), instead of a status
    int frames = 1;     // polls before it ends
  };

  void Script(std::string url, Answer a) { answers_[std::move(url)] = std::move(a); }
  const std::vector<std::string>& fetched() const { return fetched_; }

  void Start(const WebFetch& f, const WebSettings&) override {
    fetched_.push_back(f.url);
    auto it = answers_.find(f.url);
    Answer a = it != answers_.end() ? it->second : Answer{{}, 404, {}, 1};
    running_.push_back({f, std::move(a)});
  }

  void Poll(std::vector<WebOutcome>& finished) override {
    for (auto it = running_.begin(); it != running_.end();) {
      if (--it->second.frames > 0) {
        ++it;
        continue;
      }
      WebOutcome o;
      o.id = it->first.id;
      o.status = it->second.error.empty() ? it->second.status : 0;
      if (!it->second.error.empty())
        o.error = it->second.error;
      else if (it->second.body.size() > it->first.cap)
        o.error = "body is larger than " + std::to_string(it->first.cap) + " bytes";
      else if (o.status >= 400)
        o.error = "HTTP status " + std::to_string(o.status);
      else
        o.body = it->second.body;
      finished.push_back(std::move(o));
      it = running_.erase(it);
    }
  }

  std::size_t bufferedBytes() const override { return 0; }

 private:
  std::map<std::string, Answer> answers_;
  std::vector<std::pair<WebFetch, Answer>> running_;
  std::vector<std::string> fetched_;
};

}  // namespace ts::engine
