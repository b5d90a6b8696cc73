// SPDX-License-Identifier: MIT
// The native web-view activity's stand-in behind platform/webview.h: the exit page, the
// more-games page (the promoted entries), the share page and the toast queue, as state the
// interface draws. Every method call is recorded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/webview.h"

namespace ts::engine {

class WebViewStandIn : public GameState {
 public:
  static constexpr double kToastSeconds = 2;

  void Call(std::string_view method, std::vector<std::string> args);
  void SetReceiver(WebView::Receiver r) { receiver_ = std::move(r); }
  void Press(std::string_view callback, std::string arg);

  WebView::Page page() const { return page_; }
  const std::string& pageLink() const { return link_; }
  std::vector<std::string> toasts() const { return {toasts_.begin(), toasts_.end()}; }
  struct Call_ {
    std::string method;
    std::vector<std::string> args;
  };
  const std::vector<Call_>& calls() const { return calls_; }
  // Links the pages were preloaded with.
  const std::string& exitPreload() const { return exit_preload_; }
  const std::string& moreGamesPreload() const { return more_games_preload_; }

  void BeginFrame() override;

 private:
  WebView::Receiver receiver_;
  WebView::Page page_ = WebView::Page::None;
  std::string link_, exit_preload_, more_games_preload_;
  std::deque<std::string> toasts_;
  double toast_since_ = -1;  // run time the first toast began showing
  std::vector<Call_> calls_;
  std::vector<std::pair<std::string, std::string>> callbacks_;
};

}  // namespace ts::engine
