// The sim input script: what it accepts and how it reports a bad line.
#include <gtest/gtest.h>

#include "app/input_script.h"

namespace ts::app {
namespace {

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
  // Asserted, as is the size below, because the checks after them index into the events.
  ASSERT_TRUE(ParseInputScript("ride.txt", text, ev, err)) << err;
  ASSERT_EQ(ev.size(), 7u);
  EXPECT_EQ(ev[0].handler, "HelpOkClik");
  EXPECT_EQ(ev[1].time, 5.5);
  EXPECT_EQ(ev[1].line, 4);
  EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::Tilt);
  EXPECT_DOUBLE_EQ(ev[3].tilt, -0.4);
  EXPECT_EQ(ev[4].key, Key::LeftControl);
  // A lower-case letter names the same key as its capital, and a bare digit means the key in the
  // Alpha row.
  EXPECT_EQ(ev[5].key, Key::Q);
  EXPECT_EQ(ev[6].key, Key::Alpha7);
}

TEST(InputScript, RejectsBadLinesWithFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Times must be finite, not negative and never decreasing. Number parsers such as strtod accept
  // "nan" and "-1", so both need refusing explicitly.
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
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(ParseInputScript("s.txt", c.text, ev, err)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the message may go on after the expected text.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << "got: " << err;
  }
}

}  // namespace
}  // namespace ts::app
