// SPDX-License-Identifier: MIT
// What a player sees of the interface on a screen of a given size, checked as a player would
// read it: every text (by the ink of its glyphs) and every button that shows must lie on the
// screen, no two of them may overlap, and no panel drawn later may cut across one. A text or
// button wholly under a panel drawn after it (a page over the race) does not show and is left
// out; one only partly under it is a fault. A button's label lies on its button, on one line
// unless its words break it or it is a message kept in its box, and stands out from it (a
// contrast of 3:1 for large or bold text, 4.5:1 for smaller).
#pragma once

#include <string>
#include <vector>

#include "engine/ui/ui_system.h"

namespace ts::testing {

struct ScreenBox {
  double l = 0, t = 0, r = 0, b = 0;  // screen pixels, y down
  bool Empty() const { return r - l <= 0 || b - t <= 0; }
};

struct ShownItem {
  const GameObject* object = nullptr;
  std::string path;  // names from the canvas down, joined by '/'
  std::string text;  // a text's words; empty for a button
  ScreenBox box;
  int lines = 0;                 // a text's lines as laid out
  bool line_breaks = false;      // a text's words hold a line break of their own
  bool kept_in_box = false;      // a message that may fill every line its box holds
  const GameObject* button = nullptr;  // the button a text is the label of
  double contrast = 21;                // a label's colour against its button's
  bool large = false;                  // a label big or bold enough to read at 3:1
  double px = 0;                       // a text's font size in screen pixels
};

// What shows on a w x h screen: the texts and buttons a player can see, in drawing order.
std::vector<ShownItem> ShownItems(engine::ui::UiSystem& ui, int w, int h,
                                  std::vector<std::string>* faults = nullptr);

// Every fault of the screen, one line each; empty when the screen reads cleanly.
std::vector<std::string> ScreenFaults(engine::ui::UiSystem& ui, int w, int h);

}  // namespace ts::testing
