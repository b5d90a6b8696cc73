// SPDX-License-Identifier: MIT
// The notice that progress is not being saved: built once, kept across scene loads.
#pragma once

namespace ts {
class Savenotice;
class Screentoast;
}  // namespace ts

namespace ts::content {

// A canvas over every other one, with a warning strip at the bottom centre that shows itself
// while the store reports a problem. The pointer passes through it.
Savenotice* BuildSaveNotice();
// A canvas over every other one, kept across scene loads, with a strip low in the middle for
// the window's short messages (Screentoast). Left out of the state hash: only a window has it.
Screentoast* BuildScreenToast();

}  // namespace ts::content
