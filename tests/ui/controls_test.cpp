// SPDX-License-Identifier: MIT
// The input field, scroll bars and scroll views.
#include <gtest/gtest.h>

#include <deque>

#include "engine/input/input_system.h"
#include "engine/ui/utf8.h"
#include "../input/input_events.h"
#include "ui_fixture.h"

namespace ts::test {
namespace {

class FieldTest : public UiFixture {
 protected:
  FieldTest() {
    canvas = UI::CreateCanvas();
    Image* box = UI::CreateImage("Name", &canvas->transform(), {0, 0}, {400, 60});
    field = box->gameObject().AddComponent<InputField>();
    field->textComponent = UI::CreateText("Text", &box->transform(), {0, 0}, {380, 50}, "", 24);
    field->placeholder =
        UI::CreateText("Hint", &box->transform(), {0, 0}, {380, 50}, "Your name", 24);
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    ctx.StepFrames(1);
  }
  // The game outlives these lists: ending it ends the edit, which must not reach them.
  ~FieldTest() override {
    field->onValueChanged.RemoveAllListeners();
    field->onEndEdit.RemoveAllListeners();
  }
  Canvas* canvas;
  InputField* field;
  std::vector<std::string> changes, ended;
};

TEST_F(FieldTest, APressFocusesAndTypingGoesInAtTheCaret) {
  EXPECT_TRUE(field->placeholder->gameObject().activeSelf());
  ui.TypeText("ignored");  // nothing has the focus yet
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "");

  Tap({640, 360});
  EXPECT_TRUE(field->isFocused());
  ui.TypeText("Rida");
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "Rida");
  EXPECT_EQ(field->textComponent->text, "Rida");
  EXPECT_FALSE(field->placeholder->gameObject().activeSelf());
  KeyTap(Key::LeftArrow);
  KeyTap(Key::LeftArrow);
  ui.TypeText("\xC3\xA9");  // é, two bytes
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(),
            "Ri\xC3\xA9"
            "da");
  KeyTap(Key::Backspace);  // removes the whole character
  EXPECT_EQ(field->text(), "Rida");
  KeyTap(Key::Return);
  EXPECT_FALSE(field->isFocused());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "Rida");
  EXPECT_EQ(changes.back(), "Rida");
  // Typing after the edit ended changes nothing.
  ui.TypeText("x");
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "Rida");
}

// A player who moves the weapon keys off the arrows and boost off Shift keeps the arrows for
// the name's caret and Shift+Tab for the focus, and the keys the actions moved to type
// letters, never carets.
TEST_F(FieldTest, RaceActionsMovedOffTheirKeysLeaveTheCaretAndShiftTab) {
  engine::InputBindings b = engine::InputBindings::Defaults();
  std::string error;
  ASSERT_TRUE(engine::ParseBindings(R"({"actions": {
      "Weapon next": {"keys": ["L"]}, "Weapon previous": {"keys": ["J"]},
      "Boost": {"keys": ["K"]}}})",
                                    b, error))
      << error;
  auto input = std::make_unique<engine::InputSystem>(ctx.engine(), std::move(b), false);
  engine::InputSystem* keys = input.get();
  ctx.engine().AddSystem(std::move(input));
  auto tap = [&](SDL_Keycode k) {
    keys->HandleEvent(testing::KeyEvent(k, true));
    ctx.StepFrames(1);
    keys->HandleEvent(testing::KeyEvent(k, false));
    ctx.StepFrames(1);
  };
  Button* after = UI::CreateButton("After", &canvas->transform(), {0, -100}, {200, 60}, "OK");
  UI::CreateButton("Last", &canvas->transform(), {0, -200}, {200, 60}, "BACK");
  ctx.StepFrames(1);
  Tap({640, 360});
  ui.TypeText("Rida");
  ctx.StepFrames(1);
  tap(SDLK_LEFT);
  tap(SDLK_LEFT);
  ui.TypeText("x");
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "Rixda") << "the left arrow no longer moves the caret";
  tap(SDLK_RIGHT);
  ui.TypeText("y");
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "Rixdya") << "the right arrow no longer moves the caret";
  // J now presses the weapon-previous game key (the left arrow), yet typed it moves nothing.
  keys->HandleEvent(testing::KeyEvent(SDLK_j, true));
  ui.TypeText("j");
  ctx.StepFrames(1);
  keys->HandleEvent(testing::KeyEvent(SDLK_j, false));
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "Rixdyja") << "a letter moved the caret";
  tap(SDLK_RETURN);
  ASSERT_FALSE(field->isFocused());
  // Shift+Tab goes back through the focus order.
  ui.SetSelected(after);
  keys->HandleEvent(testing::KeyEvent(SDLK_LSHIFT, true));
  tap(SDLK_TAB);
  keys->HandleEvent(testing::KeyEvent(SDLK_LSHIFT, false));
  ctx.StepFrames(1);
  EXPECT_EQ(ui.selected(), field) << "Shift+Tab went forwards";
}

TEST_F(FieldTest, TheLimitAndControlCharactersAreEnforced) {
  field->characterLimit = 5;
  field->ActivateInputField();
  ui.TypeText("ab\n\tcdefgh");
  ctx.StepFrames(1);
  EXPECT_EQ(field->text(), "abcde");
  field->SetText("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_EQ(engine::ui::Utf8Length(field->text()), 5);
}

TEST_F(FieldTest, APressElsewhereEndsTheEditAndAnInactiveFieldStaysShut) {
  Tap({640, 360});
  ASSERT_TRUE(field->isFocused());
  Tap({10, 10});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.size(), 1u);
  field->interactable = false;
  Tap({640, 360});
  EXPECT_FALSE(field->isFocused());
}

TEST(Utf8, BrokenBytesReadAsReplacementsWithoutOverrunning) {
  const std::string cases[] = {"\xC3", "\xE2\x82", "\xFF\xFE",
                               "a\xC0\xAF"
                               "b",
                               "\xED\xA0\x80"};
  for (const std::string& s : cases) {
    std::u32string d = engine::ui::DecodeUtf8(s);
    EXPECT_FALSE(d.empty());
    for (char32_t c : d) EXPECT_TRUE(c == engine::ui::kReplacement || c < 0x80) << s;
  }
  EXPECT_EQ(engine::ui::DecodeUtf8("\xF0\x9F\x8F\x8D"), std::u32string(1, char32_t(0x1F3CD)));
}

TEST(ScrollBarValue, ClampsSnapsAndPlacesItsHandle) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  Widget* track = UI::CreateWidget("Bar", &c->transform(), {0, 0}, {20, 300});
  auto* bar = track->gameObject().AddComponent<ScrollBar>();
  Widget* handle = UI::CreateWidget("Handle", &track->transform(), {0, 0}, {0, 0});
  bar->handleRect = handle;
  std::vector<double> seen;
  bar->onValueChanged.AddListener([&](double v) { seen.push_back(v); });
  bar->SetSize(0.25);
  bar->SetValue(1.0 / 15);
  EXPECT_NEAR(bar->value(), 1.0 / 15, 1e-12);
  bar->SetValue(3);
  EXPECT_EQ(bar->value(), 1);
  EXPECT_DOUBLE_EQ(handle->anchorMin.y, 0.75);
  EXPECT_DOUBLE_EQ(handle->anchorMax.y, 1.0);
  bar->SetValue(1);  // unchanged: no event
  bar->numberOfSteps = 3;
  bar->SetValue(0.3);
  EXPECT_DOUBLE_EQ(bar->value(), 0.5);
  EXPECT_EQ(seen.size(), 3u);
  bar->direction = ScrollDirection::TopToBottom;
  bar->SetValue(0);
  EXPECT_DOUBLE_EQ(handle->anchorMax.y, 1.0);
  EXPECT_DOUBLE_EQ(handle->anchorMin.y, 0.75);
}

// A list of 10 rows of 100 in a 300-high window, with a vertical scroll bar.
class ScrollTest : public UiFixture {
 protected:
  ScrollTest() {
    canvas = UI::CreateCanvas();
    Image* view_img = UI::CreateImage("View", &canvas->transform(), {0, 0}, {400, 300});
    view = view_img->gameObject().AddComponent<ScrollView>();
    view_img->gameObject().GetComponent<Widget>()->clipChildren = true;
    content = UI::CreateWidget("Content", &view_img->transform(), {0, 0}, {400, 1000}, UI::kTop);
    view->content = content;
    for (int i = 0; i < 10; ++i) {
      Button* b = UI::CreateButton("Row", &content->transform(), {0, -100.0 * i}, {400, 100}, "",
                                   Color::White(), UI::kTop);
      rows.emplace_back();
      rows.back().Attach(b);
    }
    Widget* track = UI::CreateWidget("Bar", &canvas->transform(), {220, 0}, {20, 300});
    bar = track->gameObject().AddComponent<ScrollBar>();
    bar->handleRect = UI::CreateWidget("Handle", &track->transform(), {0, 0}, {0, 0});
    view->verticalScrollbar = bar;
    ctx.StepFrames(2);
  }
  double ContentTop() { return content->anchoredPosition().y; }
  Canvas* canvas;
  ScrollView* view;
  Widget* content;
  ScrollBar* bar;
  std::deque<Counts> rows;  // stable addresses: the buttons hold on to them
};

TEST_F(ScrollTest, StartsAtTheTopWithTheBarSizedToTheWindow) {
  EXPECT_NEAR(ContentTop(), 0, 1e-9);
  EXPECT_NEAR(view->normalizedPosition().y, 1, 1e-9);
  EXPECT_NEAR(bar->value(), 1, 1e-9);
  EXPECT_NEAR(bar->size(), 0.3, 1e-9);
}

TEST_F(ScrollTest, TheBarMovesTheContentAndTheContentMovesTheBar) {
  bar->SetValue(0);  // the bottom
  ctx.StepFrames(1);
  EXPECT_NEAR(ContentTop(), 700, 1e-9);
  EXPECT_NEAR(view->normalizedPosition().y, 0, 1e-9);
  view->SetNormalizedPosition({0, 0.5});
  ctx.StepFrames(1);
  EXPECT_NEAR(ContentTop(), 350, 1e-9);
  EXPECT_NEAR(bar->value(), 0.5, 1e-9);
}

TEST_F(ScrollTest, DraggingScrollsClampedAndPressesNoRow) {
  // The window spans y 210..510 on screen; the first rows are at its top.
  PointerDown({640, 400});
  PointerMove({640, 350});
  PointerMove({640, 250});
  EXPECT_NEAR(ContentTop(), 150, 1e-9);
  PointerUp({640, 250});
  int clicks = 0, releases = 0;
  for (auto& r : rows) {
    clicks += r.click;
    releases += r.release;
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(releases, 1);  // the row the drag began on is released, not clicked
  EXPECT_NEAR(bar->value(), 1 - 150.0 / 700, 1e-9);

  // Far past the end stops at the last row.
  PointerDown({640, 500});
  PointerMove({640, 500 - 2000});
  PointerUp({640, 500 - 2000});
  EXPECT_NEAR(ContentTop(), 700, 1e-9);
}

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderThePointerAndClippedRowsCannotBePressed) {
  in().pointer = {640, 360};
  ui.Wheel(-2);  // two notches down
  ctx.StepFrames(1);
  EXPECT_NEAR(ContentTop(), 80, 1e-9);
  // Row 0 now spans content y 0..100, i.e. 80 units above the window's top: out of sight.
  Tap({640, 215});  // just inside the window's top edge: row 0's lowest part (20 units left)
  EXPECT_EQ(rows[0].click, 1);
  Tap({640, 205});  // above the window, where row 0 still lies but is clipped
  EXPECT_EQ(rows[0].click, 1);
}

}  // namespace
}  // namespace ts::test
