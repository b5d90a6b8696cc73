// SPDX-License-Identifier: MIT
#include "engine/services/webview_standin.h"

#include "platform/log.h"

namespace ts {
namespace engine {

namespace {
// Turns method calls by name into page, link and toast state, and carries button presses back to
// the receiver. Call and Press change what is shown at once, but the receiver hears of a press
// only in the next BeginFrame, which also times the toasts. The functions in WebView all forward
// to the one WebViewStandIn held in the engine's state.
std::string Arg(const std::vector<std::string>& args, std::size_t i) {
  return i < args.size() ? args[i] : std::string();
}
}  // namespace

void WebViewStandIn::Call(std::string_view method, std::vector<std::string> args) {
  calls_.push_back({std::string(method), args});
  if (method == "SetToastObj") {
  } else if (method == "LoadDummyExitView") {
    exit_preload_ = Arg(args, 0);
  } else if (method == "LoadDummyMoreGamesView") {
    more_games_preload_ = Arg(args, 0);
  } else if (method == "showMoreGamesView") {
    page_ = WebView::Page::MoreGames;
    link_ = Arg(args, 0);
  } else if (method == "showExitView") {
    page_ = WebView::Page::Exit;
    link_ = Arg(args, 0);
  } else if (method == "hideWebView") {
    page_ = WebView::Page::None;
    link_.clear();
  } else if (method == "ShowToastMessage") {
    toasts_.push_back(Arg(args, 0));
  } else if (method == "FBShare" || method == "shareIt") {
    page_ = WebView::Page::Share;
    link_ = Arg(args, 0);
  } else {
    Log::Warning("web view: no native method '{}'", method);
  }
}

void WebViewStandIn::Press(std::string_view callback, std::string arg) {
  if (callback == "onNativeHideWebView") {
    page_ = WebView::Page::None;
    link_.clear();
  }
  callbacks_.push_back({std::string(callback), std::move(arg)});
}

void WebViewStandIn::BeginFrame() {
  // The queue is emptied before the receiver runs, so a Press made from inside it waits for the
  // next frame instead of growing the list being looped over.
  auto due = std::move(callbacks_);
  callbacks_.clear();
  for (auto& [method, arg] : due)
    if (receiver_) receiver_(method, arg);
  const double now = Engine::Get().clock().real_time;
  if (toasts_.empty()) return;
  if (toast_since_ < 0) toast_since_ = now;
  // Time counts from the first frame that saw the toast in front: seen at 10.0, it goes at 12.0
  // and the next one starts then. An emptied queue resets the start to -1, so a later toast gets
  // its full time.
  if (now - toast_since_ >= kToastSeconds) {
    toasts_.pop_front();
    toast_since_ = toasts_.empty() ? -1 : now;
  }
}

}  // namespace engine

namespace WebView {

namespace {
engine::WebViewStandIn& View() {
  return engine::Engine::Get().state<engine::WebViewStandIn>();
}
}  // namespace

void CallStatic(std::string_view method, std::vector<std::string> args) {
  View().Call(method, std::move(args));
}
void SetReceiver(Receiver receiver) {
  View().SetReceiver(std::move(receiver));
}
Page ShownPage() {
  return View().page();
}
std::string PageLink() {
  return View().pageLink();
}
std::vector<std::string> Toasts() {
  return View().toasts();
}
void Press(std::string_view callback, std::string arg) {
  View().Press(callback, std::move(arg));
}

}  // namespace WebView
}  // namespace ts
