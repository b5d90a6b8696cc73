// SPDX-License-Identifier: MIT
// The app's native web-view pages as the game sees them: static methods called by name with
// text arguments, and callbacks by method name to one receiver ("OpenLink", "ExitApp",
// "onNativeHideWebView"). Here the pages are in-game panels; callbacks arrive on a later frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::WebView {

void CallStatic(std::string_view method, std::vector<std::string> args = {});

using Receiver = std::function<void(const std::string& method, const std::string& arg)>;
void SetReceiver(Receiver receiver);

// What the pages show.
enum class Page { None, Exit, MoreGames, Share };
Page ShownPage();
// The link the shown page was opened with (the share page: what is shared).
std::string PageLink();
// Toast texts waiting or showing, oldest first; each shows for 2 s of run time.
std::vector<std::string> Toasts();

// A page's button: sends `callback` with `arg` to the receiver. The close buttons send
// "onNativeHideWebView" and hide their page.
void Press(std::string_view callback, std::string arg = {});

}  // namespace ts::WebView
