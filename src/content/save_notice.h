// SPDX-License-Identifier: MIT
// The notice that progress is not being saved: built once, kept across scene loads.
#pragma once

namespace ts {
class Savenotice;
}

namespace ts::content {

// A canvas over every other one, with a warning strip at the bottom centre that shows itself
// while the store reports a problem. The pointer passes through it.
Savenotice* BuildSaveNotice();

}  // namespace ts::content
