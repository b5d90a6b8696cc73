// SPDX-License-Identifier: MIT
#include "game/input_script.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/text.h"
#include "engine/engine.h"
#include "menu/daynightmodeselection.h"
#include "menu/missionselectionpage.h"
#include "menu/profilepage.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "publisher/prompts.h"

namespace ts::game {

// The parser accepts a plain handler word if it stands in this list, so an operation missing here
// is refused as unknown even if a component declares it. Being listed doesn't promise a press will
// land: that is settled when PressScriptHandler looks for an active component. The views point at
// string literals, so they stay valid for the whole run.
const std::vector<std::string_view>& ScriptHandlers() {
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
      "Declineresumeclicked",
      "HelpOkClik",
      "Nextbuttonclicked",
      "watchvideoRewardclicked",
      "Checkcamveiew",
      "Camview3",
      // The menu's pages.
      "Menupageup",
      "ShowModesNow",
      "ShowChallengespage",
      "ShowDayNightmodepage",
      "ShowUpgradenow",
      "ShowSettingsnow",
      "Showachievements",
      "Showleaderboard",
      "EndLessClick",
      "Multiplayerbuttonclick",
      "ShowChallengeselection",
      "ShowDayNightmodeselection",
      "Showupgradenow",
      "ShowMenunow",
      "Challengeclicked",
      "ShowUpgradepage",
      "Showmodenow",
      "Onewayclicked",
      "Twowayclicked",
      "Showmodespage",
      "Soundonfunc",
      "Soundofffunc",
      "Prevbuttonclicked",
      "Purchasebikenow",
      "Playbuttonclicked",
      "Backbuttonclicked",
      "Selecteduserpic",
      "Continuebuttonclicked",
      // The publisher layer's popups.
      "claimBtnClick",
      "StarClick",
      "RateClick",
      "ThankYouClick",
      "ShareClick",
      "WatchVideoClick",
      "MenuAdClick",
      "Close",
  };
  return names;
}

// These names also stand in ScriptHandlers, which the parser searches first; a name added here
// alone would be refused as unknown. A new one also needs its own branch in the PressScriptHandler
// that takes a number, since that function calls the page's method directly.
const std::vector<std::string_view>& ScriptNumberedHandlers() {
  static const std::vector<std::string_view> names = {
      "Challengeclicked", "Onewayclicked", "Twowayclicked", "Selecteduserpic", "StarClick"};
  return names;
}

namespace {

// Splits on runs of spaces, tabs and carriage returns, so a file with CRLF line ends parses like
// one with LF. The words are views into `s` and must not outlive it. A blank line gives an empty
// vector.
std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
    // After trailing blanks both indexes sit at the end, and this test keeps an empty word from
    // being added.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The bytes with a meaning in a script are left out on purpose: '%' starts an escape, '/' parts a
// path, '#' starts a comment and blanks part words. Bytes of a multi-byte UTF-8 character fail
// these tests too, so they get escaped.
bool PlainByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_.:+,=-").find(c) != std::string_view::npos;
}

// Undoes EncodeScriptWord, and is more lenient: a byte that needed no escape may be escaped, and
// hex digits may be in either case. On false, `out` holds whatever was decoded before the bad
// escape.
bool DecodeWord(std::string_view word, std::string& out) {
  out.clear();
  if (word == "%") return true;  // the empty word
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    unsigned v = 0;
    // Both hex digits must be there: "%4" has size 2 and fails at i = 0, while "%41" has size 3
    // and passes.
    if (i + 2 >= word.size()) return false;
    for (std::size_t k = 1; k <= 2; ++k) {
      const char c = word[i + k];
      // The first digit ends up in the high half of the byte: for "%4A", v goes 4, then 0x40, then
      // 0x4A, which is 'J'.
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
    }
    out += static_cast<char>(v);
    // Skips the two digits; the loop's own step skips the '%'.
    i += 2;
  }
  return true;
}

// The button path's segments, each decoded; false when one does not decode.
bool DecodePath(std::string_view path, std::vector<std::string>& out) {
  out.clear();
  std::size_t start = 0;
  for (;;) {
    // The path is cut at raw slashes before anything is decoded, so a slash inside an object's
    // name, written %2F, stays part of that name.
    const std::size_t slash = path.find('/', start);
    std::string seg;
    if (!DecodeWord(path.substr(start, slash == path.npos ? path.npos : slash - start), seg))
      return false;
    // An empty segment is kept as an empty name: "Menu/" gives "Menu" and "".
    out.push_back(std::move(seg));
    if (slash == path.npos) return true;
    start = slash + 1;
  }
}

}  // namespace

// The result has no blanks, '#' or '/', and is not empty, so it survives the parser as one word:
// "Play now" becomes "Play%20now". The cast to unsigned char keeps bytes above 127 at two hex
// digits where char is signed.
std::string EncodeScriptWord(std::string_view word) {
  std::string out;
  for (char c : word)
    out += PlainByte(c) ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
  return out.empty() ? "%" : out;
}

// Reads line by line in one pass and stops at the first bad line; `out` then holds what was read
// up to there, so use it only after true. On success the events are in file order with times that
// don't decrease. An empty text is a valid script with no events.
bool ParseInputScript(std::string_view file, std::string_view text, InputScript& out,
                      std::string& error) {
  out = InputScript{};
  int line_no = 0;
  double last_time = 0;
  bool ended = false;
  std::size_t pos = 0;
  const std::string name = Escape(file);
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
    // Without a further newline `pos` goes one past the size, which ends the loop; the size itself
    // would still pass its test and the last line would come round again.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    // The comment is cut off before the words are split or decoded, so a '#' that belongs to a
    // value has to be written %23.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto tok = Split(line);
    if (tok.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = fmt::format("{}:{}: {}", name, line_no, why);
      return false;
    };
    // The header: race flags and the stored values the run starts with.
    if (tok[0] == "flags" || tok[0] == "store") {
      // Header lines carry no time, and their first word is tested before a time is expected.
      if (!out.events.empty())
        return fail(fmt::format("'{}' belongs before the first event", tok[0]));
      if (tok[0] == "flags") {
        // Flags lines add up. The number is set while no word has been stored, so after a bare
        // "flags" line the next one sets it again.
        if (out.flags.empty()) out.flags_line = line_no;
        for (std::size_t i = 1; i < tok.size(); ++i) {
          std::string word;
          if (!DecodeWord(tok[i], word)) return fail("malformed flags line: a bad %XX escape");
          out.flags.push_back(std::move(word));
        }
        continue;
      }
      std::string key, value;
      long long n = 0;
      if (out.store.empty()) out.store_line = line_no;
      // The value must be a word of its own, so an empty text is written "%"; leaving it out gives
      // three words and an error.
      if (tok.size() != 4 || (tok[2] != "int" && tok[2] != "text"))
        return fail("malformed store line: expected 'store KEY int N' or 'store KEY text VALUE'");
      if (!DecodeWord(tok[1], key) || !DecodeWord(tok[3], value))
        return fail("malformed store line: a bad %XX escape");
      if (tok[2] == "int") {
        // ParseInt fills a long long, so the range is checked before the cast to int: 2147483648
        // is refused, not wrapped.
        if (!ParseInt(tok[3], n) || n < INT32_MIN || n > INT32_MAX)
          return fail(fmt::format("store {}: {} is not a whole number", Quote(key), Quote(tok[3])));
        out.store.emplace_back(key, static_cast<int>(n));
      } else {
        // A key given twice is stored twice, in file order; nothing is merged here.
        out.store.emplace_back(key, value);
      }
      continue;
    }
    if (tok.size() < 2)
      return fail("malformed line: expected '<run time in seconds> <handler> [argument]'");
    // Blank and comment lines have already been skipped, so they may still follow 'end'.
    if (ended) return fail("nothing may follow 'end'");
    ScriptEvent ev;
    ev.line = line_no;
    if (!ParseDouble(tok[0], ev.time) || ev.time < 0 || ev.time > kMaxRunSeconds)
      return fail(
          fmt::format("bad time {}: expected a number of seconds, 0 or more", Quote(tok[0])));
    // Equal times pass, so several events can share one moment and keep the order they were
    // written in.
    if (ev.time < last_time)
      return fail(fmt::format("time goes backwards ({} after {})", ev.time, last_time));
    last_time = ev.time;
    const std::string_view what = tok[1];
    if (what == "tilt") {
      ev.kind = ScriptEvent::Kind::Tilt;
      if (tok.size() != 3 || !ParseDouble(tok[2], ev.tilt))
        return fail("malformed tilt: expected 'tilt X' with X a number");
    } else if (what == "key") {
      ev.kind = ScriptEvent::Kind::Key;
      if (tok.size() != 3 && tok.size() != 4)
        return fail("malformed key: expected 'key NAME' or 'key NAME down|up'");
      if (!ParseKeyName(tok[2], ev.key)) return fail(fmt::format("unknown key {}", Quote(tok[2])));
      // With no fourth word the action stays at its default, Tap.
      if (tok.size() == 4) {
        if (tok[3] == "down")
          ev.key_action = ScriptEvent::KeyAction::Down;
        else if (tok[3] == "up")
          ev.key_action = ScriptEvent::KeyAction::Up;
        else
          return fail(fmt::format("malformed key: {} is neither 'down' nor 'up'", Quote(tok[3])));
      }
    } else if (what == "button") {
      ev.kind = ScriptEvent::Kind::Button;
      std::vector<std::string> segments;
      if (tok.size() != 4 || !DecodePath(tok[2], segments))
        return fail("malformed button: expected 'button PATH press|release|click'");
      if (tok[3] == "press")
        ev.button_action = ScriptEvent::ButtonAction::Press;
      else if (tok[3] == "release")
        ev.button_action = ScriptEvent::ButtonAction::Release;
      else if (tok[3] == "click")
        ev.button_action = ScriptEvent::ButtonAction::Click;
      else
        return fail(
            fmt::format("malformed button: {} is not press, release or click", Quote(tok[3])));
      // The path is decoded and encoded again to bring it to the one spelling ButtonPath produces,
      // because FindScriptButton compares the texts. "%41b%2fc" is stored as "Ab%2Fc", and "a//b"
      // as "a/%/b".
      for (const std::string& seg : segments) {
        if (!ev.handler.empty()) ev.handler += '/';
        ev.handler += EncodeScriptWord(seg);
      }
    } else if (what == "jump") {
      ev.kind = ScriptEvent::Kind::Jump;
      if (tok.size() != 3 || (tok[2] != "down" && tok[2] != "up"))
        return fail("malformed jump: expected 'jump down' or 'jump up'");
      // Jump borrows the key action field and sets it to Down or Up, so a jump event doesn't carry
      // Tap.
      ev.key_action = tok[2] == "down" ? ScriptEvent::KeyAction::Down : ScriptEvent::KeyAction::Up;
    } else if (what == "back") {
      ev.kind = ScriptEvent::Kind::Back;
      if (tok.size() != 2) return fail("'back' takes no argument");
    } else if (what == "finger") {
      ev.kind = ScriptEvent::Kind::Finger;
      if (tok.size() != 2) return fail("'finger' takes no argument");
    } else if (what == "notification") {
      ev.kind = ScriptEvent::Kind::Notification;
      long long n = 0;
      if (tok.size() != 4 || tok[2] != "open" || !ParseInt(tok[3], n) || n < 1 || n > 1000)
        return fail("malformed notification: expected 'notification open N' (N from 1)");
      ev.number = static_cast<int>(n);
    } else if (what == "frame") {
      ev.kind = ScriptEvent::Kind::Frame;
      // A window's frames are what its clock gave, so a recording may hold a hitch of seconds
      // or a first frame of microseconds; the frame count is bounded before the run instead.
      if (tok.size() != 3 || !ParseDouble(tok[2], ev.frame_dt) || ev.frame_dt < 0 ||
          ev.frame_dt > kMaxRecordedFrameDt)
        return fail(fmt::format("malformed frame: expected 'frame DT' with DT from 0 to {} seconds",
                                kMaxRecordedFrameDt));
    } else if (what == "axis") {
      ev.kind = ScriptEvent::Kind::Axis;
      if (tok.size() != 4 || (tok[2] != "Horizontal" && tok[2] != "Vertical") ||
          !ParseDouble(tok[3], ev.value) || std::abs(ev.value) > 1)
        return fail("malformed axis: expected 'axis Horizontal|Vertical V' with V from -1 to 1");
      ev.name = std::string(tok[2]);
    } else if (what == "hold" || what == "release") {
      // Both words make a Hold event; `value` tells them apart, 1 for "hold" and 0 for "release".
      ev.kind = ScriptEvent::Kind::Hold;
      if (tok.size() != 3 || (tok[2] != "Jump" && tok[2] != "LeftShift" && tok[2] != "RightShift"))
        return fail(
            fmt::format("malformed {}: expected '{} Jump|LeftShift|RightShift'", what, what));
      ev.name = std::string(tok[2]);
      ev.value = what == "hold" ? 1 : 0;
    } else if (what == "touch") {
      ev.kind = ScriptEvent::Kind::Touch;
      static const std::vector<std::string_view> fields = {"accelFwd", "accelBack", "steerAmount",
                                                           "brake", "shift"};
      if (tok.size() != 4 || std::find(fields.begin(), fields.end(), tok[2]) == fields.end() ||
          !ParseDouble(tok[3], ev.value) || std::abs(ev.value) > 1)
        return fail(
            "malformed touch: expected 'touch accelFwd|accelBack|steerAmount|brake|shift V' with V "
            "from -1 to 1");
      ev.name = std::string(tok[2]);
    } else if (what == "crash") {
      ev.kind = ScriptEvent::Kind::Crash;
      if (tok.size() != 3 || (tok[2] != "0" && tok[2] != "1"))
        return fail("malformed crash: expected 'crash 0' or 'crash 1'");
      ev.value = tok[2] == "1" ? 1 : 0;
    } else if (what == "type") {
      // The text is one word, so its blanks must be escaped; a lone "%" stands for empty text.
      ev.kind = ScriptEvent::Kind::Type;
      if (tok.size() != 3 || !DecodeWord(tok[2], ev.text))
        return fail("malformed type: expected 'type TEXT' (%20 for a space)");
    } else if (what == "end") {
      ev.kind = ScriptEvent::Kind::End;
      if (tok.size() != 2) return fail("'end' takes no argument");
      // The end is stored as an event like the others, with its time; the flag just makes the
      // parser refuse later events.
      ended = true;
    } else {
      // Whatever matched no event word is taken as a handler name. A handler that shared its name
      // with an event word, such as "back", could not be reached from here.
      const auto& names = ScriptHandlers();
      if (std::find(names.begin(), names.end(), what) == names.end())
        return fail(fmt::format("unknown handler {}", Quote(what)));
      const auto& numbered = ScriptNumberedHandlers();
      const bool takes_number = std::find(numbered.begin(), numbered.end(), what) != numbered.end();
      if (takes_number) {
        long long n = 0;
        // The number is required, so `ev.number` is set for these handlers and stays empty for the
        // rest, which lets a caller choose between the two PressScriptHandler overloads.
        if (tok.size() != 3 || !ParseInt(tok[2], n) || n < INT32_MIN || n > INT32_MAX)
          return fail(fmt::format("'{}' needs a whole number (e.g. '{} 1')", what, what));
        ev.number = static_cast<int>(n);
      } else if (tok.size() > 2) {
        return fail(fmt::format("handler '{}' takes no argument (got {})", what, Quote(tok[2])));
      }
      ev.handler = std::string(what);
    }
    out.events.push_back(std::move(ev));
  }
  return true;
}

bool ParseInputScript(std::string_view file, std::string_view text, std::vector<ScriptEvent>& out,
                      std::string& error) {
  // Parsing into a local script leaves `out` untouched when a line is bad; `error` is set all the
  // same.
  InputScript script;
  if (!ParseInputScript(file, text, script, error)) return false;
  out = std::move(script.events);
  return true;
}

namespace {
// A page sliding out still answers its buttons' names; the press belongs to the page coming in.
bool Leaving(const GameObject& o) {
  // Looks for the animator on the object itself, not on its parents. An object without one doesn't
  // count as leaving.
  const PageAnimator* a = o.GetComponent<PageAnimator>();
  return a &&
         (a->state() == PageAnimator::State::Leaving || a->state() == PageAnimator::State::Hidden);
}
}  // namespace

// The operation needs an argument, which the call by name has no place for, so each name is tied
// to its page here. A known name whose page isn't showing falls through to false, the same answer
// as an unknown name.
bool PressScriptHandler(const std::string& name, int number) {
  // Tests for null first, so a page reference that holds nothing counts as not shown and isn't
  // followed.
  auto shown = [](Component* page) { return page && page->isActiveAndEnabled(); };
  if (name == "Challengeclicked" && shown(Missionselectionpage::Obj.Get())) {
    Missionselectionpage::Obj->Challengeclicked(number);
    return true;
  }
  if ((name == "Onewayclicked" || name == "Twowayclicked") &&
      shown(Daynightmodeselection::Obj.Get())) {
    if (name == "Onewayclicked")
      Daynightmodeselection::Obj->Onewayclicked(number);
    else
      Daynightmodeselection::Obj->Twowayclicked(number);
    return true;
  }
  if (name == "Selecteduserpic" && shown(Profilepage::Obj.Get())) {
    Profilepage::Obj->Selecteduserpic(number);
    return true;
  }
  if (name == "StarClick" && shown(RatePage::instance.Get())) {
    RatePage::instance->StarClick(number);
    return true;
  }
  return false;
}

// Goes through the objects in world order, keeping the first usable field as a fallback and going
// on in case a later one has focus. With an unfocused field A before a focused field B, B gets the
// text.
bool TypeScriptText(const std::string& text) {
  InputField* first = nullptr;
  for (GameObject* o : engine::Engine::Get().world().Objects()) {
    if (!o->activeInHierarchy()) continue;
    if (InputField* f = o->GetComponent<InputField>(); f && f->isActiveAndEnabled()) {
      if (f->isFocused()) {
        first = f;
        break;
      }
      if (!first) first = f;
    }
  }
  if (!first) return false;
  first->SetText(text);
  return true;
}

// The first active component in world order that declares the operation gets the press, and the
// search ends there. So one script line presses one component, and the loops don't go on over
// lists the operation may have changed.
bool PressScriptHandler(const std::string& name) {
  for (GameObject* o : engine::Engine::Get().world().Objects()) {
    if (!o->activeInHierarchy() || Leaving(*o)) continue;
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() && c->HasOperation(name)) {
        c->CallOperation(name);
        return true;
      }
  }
  return false;
}

// Climbs from the button to its root, then writes the chain backwards: a button "Play now" under
// the root "Canvas" gives "Canvas/Play%20now". Siblings with the same name share a path.
std::string ButtonPath(const GameObject& button) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &button; o;) {
    chain.push_back(o);
    const Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // An encoded name has at least one character, an empty one being "%", so the path is empty
    // only before the root and no separator goes missing.
    if (!path.empty()) path += '/';
    path += EncodeScriptWord((*it)->name());
  }
  return path;
}

// `path` must be spelled as ButtonPath spells it, which the parser sees to for script events. If
// several active buttons share the path, the first in world order is returned.
Button* FindScriptButton(std::string_view path) {
  for (GameObject* o : engine::Engine::Get().world().Objects()) {
    if (!o->activeInHierarchy()) continue;
    if (Button* b = o->GetComponent<Button>();
        b && b->isActiveAndEnabled() && ButtonPath(*o) == path)
      return b;
  }
  return nullptr;
}

}  // namespace ts::game
