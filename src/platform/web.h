// SPDX-License-Identifier: MIT
// Web requests for game code: fetch a document (text) or a picture from a link, wait for it in a
// routine, ask whether the network is reachable, and open a link in the browser.
//
//   WebRequestPtr r = Web::GetText(url);
//   co_await Web::Wait(r);                 // resumes on a later frame, never blocks one
//   if (r->ok()) Use(r->text());
//
// Requests run in the background and finish on a later frame; without a web service (a test or
// a run that plugged none in) they finish at once with an error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/routine.h"
#include "platform/texture.h"

namespace ts {

enum class WebRequestKind { Text, Picture };

class WebRequest {
 public:
  WebRequest(WebRequestKind kind, std::string url) : kind_(kind), url_(std::move(url)) {}

  WebRequestKind kind() const { return kind_; }
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Finished without an error (an HTTP status of 400 or more counts as an error).
  bool ok() const { return done_ && error_.empty(); }
  // Empty while running and on success; one line otherwise.
  const std::string& error() const { return error_; }
  long responseCode() const { return response_code_; }
  // The body as fetched (documents); pictures keep theirs only as the decoded texture.
  const std::string& text() const { return text_; }
  // The decoded picture of a picture request; nullptr for documents and failed pictures.
  const TexturePtr& texture() const { return texture_; }

  // Set by the web service when the request ends.
  void Finish(std::string error, long response_code, std::string body, TexturePtr picture);

 private:
  WebRequestKind kind_;
  std::string url_;
  bool done_ = false;
  std::string error_;
  long response_code_ = 0;
  std::string text_;
  TexturePtr texture_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

namespace Web {

// A document: at most 256 KiB of text.
WebRequestPtr GetText(std::string_view url);
// A picture: at most 2 MiB of PNG, at most 2048 x 2048 pixels; a picture that fails its checks
// or its decoding ends with an error and no texture. Remote pictures share one memory budget
// of decoded bytes: one that would pass it waits for others to be decoded, or fails when the
// pictures kept already fill it.
WebRequestPtr GetTexture(std::string_view url);
// The same, scaled down as it is decoded to fit `max_width` x `max_height` pixels (its shape
// kept): a picture is kept no larger than the place it is shown.
WebRequestPtr GetTexture(std::string_view url, int max_width, int max_height);

// Resumes the awaiting routine once the request has finished (on a later frame, also while
// the game is paused).
inline Routine Wait(WebRequestPtr request) {
  while (request && !request->isDone()) co_await NextFrame();
}

// The scheme of a link in lower case ("https", "file"); empty when it does not parse.
std::string LinkScheme(std::string_view url);
// `link` read relative to `base` (a document's own location); empty when either does not parse.
std::string ResolveLink(std::string_view base, std::string_view link);

// The file: link of an absolute path, with the characters a link cannot hold escaped.
std::string FileLink(std::string_view absolute_path);

// The network can be reached: a network interface other than loopback is up, unless the run
// says otherwise (`--network on|off`).
bool IsReachable();

// Opens an http or https link with a host in the browser; anything else is logged and skipped.
// False when the link was skipped or could not be handed on.
bool OpenURL(std::string_view url);

}  // namespace Web

}  // namespace ts
