// SPDX-License-Identifier: MIT
#include "content/showroom.h"
#include "content/widget_panel.h"
#include "platform/ui.h"

namespace ts::content {

// The widget panel over the showroom: texts, a filled gauge and buttons.
void BuildShowroomPanel(GameObject& root) {
  Canvas* canvas = UI::CreateCanvas("ShowroomCanvas");
  canvas->transform().SetParent(&root.transform(), false);
  BuildWidgetPanel(&canvas->transform());
}

}  // namespace ts::content
