// SPDX-License-Identifier: MIT
// Interface content that shows what the toolkit can do: the showroom's widget panel, and a
// field of assorted widgets for benchmarks.
#pragma once

#include "platform/object.h"

namespace ts::content {

// A panel on the left of the canvas: a title, a speed read-out, a booster gauge filled to a
// share that moves with game time, a countdown ring, icons, and two buttons that report their
// presses and releases. Returns the panel object.
GameObject* BuildWidgetPanel(Transform* canvas);

// `count` widgets (images, gauges, texts and buttons in turn) laid over the whole canvas in a
// grid, under one object that is returned.
GameObject* BuildWidgetGrid(Transform* canvas, int count);

}  // namespace ts::content
