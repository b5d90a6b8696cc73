// SPDX-License-Identifier: MIT
// The race interface's widgets, laid out for 1280x720, linked into the UIcontrol on `root`.
#pragma once

namespace ts {
class UIcontrol;
}

namespace ts::content {

void BuildRaceHud(UIcontrol& ui);

}  // namespace ts::content
