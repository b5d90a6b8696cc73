// SPDX-License-Identifier: MIT
// The sim input script: what it accepts and how it reports a bad line.
#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "game/input_script.h"

namespace ts::game {
namespace {

// Feeds script text to ParseInputScript and compares the parsed result, or the error message, with
// what is expected. One form of the call fills a plain list of events; the other fills an
// InputScript, which also carries the flags and store entries of a recording. The text is passed
// in directly, and the file name serves as the label that opens an error message. The later tests
// check that encoded words survive a round trip and that refusals stay short on huge or random
// input.
TEST(InputScript, ParsesHandlersTiltsKeysAndComments) {
  const char* text =
      "# a ride\n"
      "0 HelpOkClik\n"
      "\n"
      "5.5 Leftmove   # hold left\n"
      "6\tIdlenow\n"
      "6 tilt -0.4\n"
      "7 key LeftControl\n"
      "7 key q\n"
      "8 key 7\n";
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseInputScript("ride.txt", text, ev, err)) << err;
  // Nine lines give seven events, because the comment line and the blank line produce none.
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[0].handler, "HelpOkClik");
  EXPECT_EQ(ev[1].time, 5.5);
  EXPECT_EQ(ev[1].line, 4);
  EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::Tilt);
  EXPECT_DOUBLE_EQ(ev[3].tilt, -0.4);
  EXPECT_EQ(ev[4].key, Key::LeftControl);
  // The script has a lower-case q and a bare 7; key names are matched to Key::Q and Key::Alpha7.
  EXPECT_EQ(ev[5].key, Key::Q);
  EXPECT_EQ(ev[6].key, Key::Alpha7);
}

TEST(InputScript, PageOperationsTakeTheirNumberAndTypeTakesItsText) {
  const char* text =
      "1 ShowModesNow\n"
      "2 Challengeclicked 3\n"
      "3 Twowayclicked 1\n"
      "4 type Rider%20One\n"
      "5 Continuebuttonclicked\n";
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseInputScript("menu.txt", text, ev, err)) << err;
  ASSERT_EQ(ev.size(), 5u);
  // A handler written without an argument leaves number unset, which tells it apart from one that
  // was given a value.
  EXPECT_FALSE(ev[0].number);
  EXPECT_EQ(ev[1].handler, "Challengeclicked");
  EXPECT_EQ(ev[1].number, 3);
  EXPECT_EQ(ev[2].number, 1);
  EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::Type);
  // Whitespace separates the words of a line, so a space inside the typed text is written as %20
  // and decoded here.
  EXPECT_EQ(ev[3].text, "Rider One");
  EXPECT_EQ(ev[4].kind, ScriptEvent::Kind::Handler);
}

TEST(InputScript, RejectsBadLinesWithFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each error is the start of the expected message, with the line number counted from 1. Times
  // may repeat but not fall: the first test accepts 6 twice, while 2 after 3 is refused here.
  // Handlers fall into two groups, those that need a whole number and those that refuse an
  // argument. The last case expects control bytes to come back as visible \x1b and \x07 text
  // instead of raw bytes.
  const Case cases[] = {
      {"1 Leftmove\n2 Flyaway\n", "s.txt:2: unknown handler 'Flyaway'"},
      {"3 Leftmove\n2 Idlenow\n", "s.txt:2: time goes backwards (2 after 3)"},
      {"Leftmove\n", "s.txt:1: malformed line"},
      {"soon Leftmove\n", "s.txt:1: bad time 'soon'"},
      {"-1 Leftmove\n", "s.txt:1: bad time '-1'"},
      {"nan Leftmove\n", "s.txt:1: bad time 'nan'"},
      {"# c\n1 tilt\n", "s.txt:2: malformed tilt"},
      {"1 tilt left\n", "s.txt:1: malformed tilt"},
      {"1 key Hyper\n", "s.txt:1: unknown key 'Hyper'"},
      {"1 key\n", "s.txt:1: malformed key"},
      {"1 Leftmove now\n", "s.txt:1: handler 'Leftmove' takes no argument"},
      {"1 key W sideways\n", "s.txt:1: malformed key: 'sideways' is neither"},
      {"1 button Canvas/Pause push\n", "s.txt:1: malformed button: 'push'"},
      {"1 button Canvas/%zz press\n", "s.txt:1: malformed button"},
      {"0 frame -0.01\n", "s.txt:1: malformed frame"},
      {"0 frame 1e9\n", "s.txt:1: malformed frame"},
      {"1 end now\n", "s.txt:1: 'end' takes no argument"},
      {"1 jump sideways\n", "s.txt:1: malformed jump"},
      {"1 ShowModesNow\n2 FlyToTheMoon\n", "s.txt:2: unknown handler 'FlyToTheMoon'"},
      {"1 Challengeclicked\n", "s.txt:1: 'Challengeclicked' needs a whole number"},
      {"1 Onewayclicked night\n", "s.txt:1: 'Onewayclicked' needs a whole number"},
      {"1 EndLessClick 3\n", "s.txt:1: handler 'EndLessClick' takes no argument"},
      {"1 type\n", "s.txt:1: malformed type"},
      {"1 back now\n", "s.txt:1: 'back' takes no argument"},
      {"1 axis Sideways 1\n", "s.txt:1: malformed axis"},
      {"1 axis Vertical 2\n", "s.txt:1: malformed axis"},
      {"1 hold Space\n", "s.txt:1: malformed hold"},
      {"1 release\n", "s.txt:1: malformed release"},
      {"1 touch throttle 1\n", "s.txt:1: malformed touch"},
      {"1 touch accelFwd x\n", "s.txt:1: malformed touch"},
      {"1 crash yes\n", "s.txt:1: malformed crash"},
      {"1 end\n2 Leftmove\n", "s.txt:2: nothing may follow 'end'"},
      {"1 Leftmove\nflags --night\n", "s.txt:2: 'flags' belongs before the first event"},
      {"store Carsunlocked int many\n", "s.txt:1: store 'Carsunlocked': 'many' is not"},
      {"store Camhelp number 1\n", "s.txt:1: malformed store line"},
      {"2e7 Leftmove\n", "s.txt:1: bad time '2e7'"},
      {"1 \x1b]0;title\x07\n", "s.txt:1: unknown handler '\\x1b]0;title\\x07'"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(ParseInputScript("s.txt", c.text, ev, err)) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. A message may go on with more detail after the expected part.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << "got: " << err;
  }
}

TEST(InputScript, ParsesTheBikeModelsLines) {
  const char* text =
      "0 axis Vertical 1\n"
      "0 axis Horizontal -0.5\n"
      "1 hold LeftShift\n"
      "2 release Jump\n"
      "3 key PageUp\n"
      "4 touch steerAmount -1\n"
      "5 crash 1\n"
      "6 Camview3\n";
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseInputScript("bike.txt", text, ev, err)) << err;
  ASSERT_EQ(ev.size(), 8u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Axis);
  EXPECT_EQ(ev[0].name, "Vertical");
  EXPECT_EQ(ev[1].value, -0.5);
  EXPECT_EQ(ev[2].kind, ScriptEvent::Kind::Hold);
  // hold and release differ in value: 1 for pressed and 0 for let go.
  EXPECT_EQ(ev[2].value, 1);
  EXPECT_EQ(ev[3].value, 0);
  EXPECT_EQ(ev[4].key, Key::PageUp);
  EXPECT_EQ(ev[5].kind, ScriptEvent::Kind::Touch);
  EXPECT_EQ(ev[5].name, "steerAmount");
  EXPECT_EQ(ev[6].kind, ScriptEvent::Kind::Crash);
  EXPECT_EQ(ev[6].value, 1);
  EXPECT_EQ(ev[7].handler, "Camview3");
}

TEST(InputScript, ReadsARecordingsHeaderAndFrameLines) {
  const std::string text =
      "# recorded\n"
      "flags --seed 4 --night\n"
      "flags --bike 2\n"
      "store Carsunlocked text 1000%20x\n"
      "store Camhelp int 1\n"
      "store Empty text %\n"
      "0 frame 0.016666666666666666\n"
      "0 key W down\n"
      "0.5 key W up\n"
      "0.5 button Canvas/Left%2FArrow press\n"
      "0.6 frame 0.02\n"
      "0.7 jump down\n"
      "0.8 back\n"
      "1.2 end\n"
      "# state_hash 0123456789abcdef\n";
  InputScript s;
  std::string err;
  ASSERT_TRUE(ParseInputScript("r.txt", text, s, err)) << err;
  // Several flags lines add up in the order they appear, split into separate words, while
  // flags_line keeps the line of the first one.
  EXPECT_EQ(s.flags, (std::vector<std::string>{"--seed", "4", "--night", "--bike", "2"}));
  EXPECT_EQ(s.flags_line, 2);
  ASSERT_EQ(s.store.size(), 3u);
  EXPECT_EQ(std::get<std::string>(s.store[0].second), "1000 x");
  EXPECT_EQ(std::get<int>(s.store[1].second), 1);
  // A lone % stands for the empty word, which could not otherwise be seen between separators.
  EXPECT_EQ(std::get<std::string>(s.store[2].second), "");
  // The flags and store lines are kept apart from the events, so the eight timed lines are what is
  // counted.
  ASSERT_EQ(s.events.size(), 8u);
  EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::Frame);
  // Compared exactly, not within a tolerance: the decimal text must read back as the very same
  // double, or a replay would step by a different amount from the recording.
  EXPECT_EQ(s.events[0].frame_dt, 1.0 / 60.0);
  EXPECT_EQ(s.events[1].key_action, ScriptEvent::KeyAction::Down);
  EXPECT_EQ(s.events[2].key_action, ScriptEvent::KeyAction::Up);
  EXPECT_EQ(s.events[3].kind, ScriptEvent::Kind::Button);
  // The button path stays encoded, so a slash inside an object's name (%2F) remains distinct from
  // the slash that separates names.
  EXPECT_EQ(s.events[3].handler, "Canvas/Left%2FArrow");
  EXPECT_EQ(s.events[5].kind, ScriptEvent::Kind::Jump);
  EXPECT_EQ(s.events[5].key_action, ScriptEvent::KeyAction::Down);
  EXPECT_EQ(s.events[6].kind, ScriptEvent::Kind::Back);
  EXPECT_EQ(s.events[7].kind, ScriptEvent::Kind::End);
  EXPECT_EQ(s.events[7].time, 1.2);
  // What a recording writes reads back as the same bytes.
  for (std::string word : {std::string("a b#c%d"), std::string("\x01\xff/"), std::string()}) {
    // The words cover a space, the comment sign, the escape sign, raw bytes and the empty word. s
    // still holds the previous parse, so reading store[0] below also requires a new parse to
    // replace old entries, not add to them.
    ASSERT_TRUE(ParseInputScript("w.txt", "store K text " + EncodeScriptWord(word) + "\n", s, err))
        << err;
    EXPECT_EQ(std::get<std::string>(s.store[0].second), word);
  }
}

TEST(InputScript, ErrorsQuoteAShortEscapedPrefix) {
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_FALSE(ParseInputScript("s.txt", "1 " + std::string(10'000'000, 'z') + "\n", ev, err));
  EXPECT_LT(err.size(), 200u);
  // The count is the length of the quoted word, without the time and space before it, so the full
  // size is still reported although the word itself is cut.
  EXPECT_NE(err.find("... (10000000 bytes)"), std::string::npos) << err;
}

// Random bytes and mangled lines never crash the parser, and a refusal is one short line.
TEST(InputScript, SurvivesRandomText) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing round
  // comes up again on the next run.
  std::mt19937 rng(11);
  const std::string pieces[] = {"0 ",      "1.5 ",   "tilt ", "key ",   "W ",     "down", "up",
                                "button ", "frame ", "end",   "flags ", "store ", "int ", "text ",
                                "%",       "%4",     "#",     "\n",     "\t",     "\r",   "-",
                                "e308",    "nan",    "\xff",  "\0"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 40);
    // About one part in four is a single random byte and the others are fragments of real script
    // lines, so some texts get past the first checks and reach the deeper ones.
    for (int i = 0; i < n; ++i)
      text += rng() % 4 == 0 ? std::string(1, static_cast<char>(rng() % 256))
                             : pieces[rng() % std::size(pieces)];
    InputScript s;
    std::string err;
    // Accepting a text is fine too; just the refusals have their message checked.
    if (!ParseInputScript("f.txt", text, s, err)) {
      EXPECT_EQ(err.find('\n'), std::string::npos) << err;
      EXPECT_LT(err.size(), 400u);
    }
  }
}

}  // namespace
}  // namespace ts::game
