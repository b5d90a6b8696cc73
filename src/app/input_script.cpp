/*
 * Turns the text of an input script into a list of timed events, and presses interface handlers by
 * name in the running scene. Parsing checks a handler against a fixed list of names, while
 * pressing searches the live components for one that declares it, so a name that parses can still
 * find nothing to press. Events keep the order of the file, and a line whose time is lower than
 * that of the event before it is refused.
 */
#include "app/input_script.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/cli.h"
#include "engine/engine.h"
#include "platform/object.h"

namespace ts::app {

const std::vector<std::string_view>& ScriptHandlers() {
  // Built once on the first call; the views point at string literals, so they stay valid for the
  // whole run.
  static const std::vector<std::string_view> names = {
      "Leftmove",
      "Rightmove",
      "Idlenow",
      "Accelnow",
      "Deaccel",
      "BoosterClicked",
      "Disablebooster",
      "FireDown",
      "FireUp",
      "Showarrowcontrol",
      "ShowTitlcontrol",
      "Showpauseset",
      "Hidepauseset",
      "Homeclicked",
      "Showmoregamesfunc",
      "watchvideobuttonclicked",
      "HelpOkClik",
      "Nextbuttonclicked",
      "watchvideoRewardclicked",
      "Checkcamveiew",
  };
  return names;
}

namespace {

// Runs of blanks count as one separator and no empty piece is returned. '\r' is a blank here, so
// files with CRLF line ends parse too. The pieces are views into `s` and must not outlive it.
std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

bool ParseInputScript(std::string_view file, std::string_view text, std::vector<ScriptEvent>& out,
                      std::string& error) {
  // A failed parse leaves the events read before the bad line in `out`.
  out.clear();
  int line_no = 0;
  double last_time = 0;
  std::size_t pos = 0;
  // `pos` may equal the size, so text after the last newline, or an empty text, still gets its
  // pass. When no newline is left, `pos` is set to size + 1, which ends the loop.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    // The comment is cut before splitting, so a '#' in the middle of a word starts one too. The
    // line has been counted by then, which keeps the numbers in messages right.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto tok = Split(line);
    if (tok.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = fmt::format("{}:{}: {}", file, line_no, why);
      return false;
    };
    if (tok.size() < 2)
      return fail("malformed line: expected '<run time in seconds> <handler> [argument]'");
    ScriptEvent ev;
    ev.line = line_no;
    if (!ParseDouble(tok[0], ev.time) || ev.time < 0)
      return fail(fmt::format("bad time '{}': expected a number of seconds, 0 or more", tok[0]));
    // Equal times pass, so several events can share a moment: 1.5, 1.5, 2 is accepted, while 2
    // followed by 1.5 is not.
    if (ev.time < last_time)
      return fail(fmt::format("time goes backwards ({} after {})", tok[0], last_time));
    last_time = ev.time;
    if (tok[1] == "tilt") {
      ev.kind = ScriptEvent::Kind::Tilt;
      if (tok.size() != 3 || !ParseDouble(tok[2], ev.tilt))
        return fail("malformed tilt: expected 'tilt X' with X a number");
    } else if (tok[1] == "key") {
      ev.kind = ScriptEvent::Kind::Key;
      if (tok.size() != 3) return fail("malformed key: expected 'key NAME'");
      if (!ParseKeyName(tok[2], ev.key)) return fail(fmt::format("unknown key '{}'", tok[2]));
    } else {
      const auto& names = ScriptHandlers();
      if (std::find(names.begin(), names.end(), tok[1]) == names.end())
        return fail(fmt::format("unknown handler '{}'", tok[1]));
      if (tok.size() > 2)
        return fail(fmt::format("handler '{}' takes no argument (got '{}')", tok[1], tok[2]));
      ev.handler = std::string(tok[1]);
    }
    out.push_back(std::move(ev));
  }
  return true;
}

// Only the first match in object order is pressed. Returning straight after the call also keeps
// the loops from stepping on through lists that the handler may have changed.
bool PressScriptHandler(const std::string& name) {
  for (GameObject* o : engine::Engine::Get().world().Objects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() && c->HasOperation(name)) {
        c->CallOperation(name);
        return true;
      }
  }
  return false;
}

}  // namespace ts::app
