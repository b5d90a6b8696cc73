// SPDX-License-Identifier: MIT
#pragma once

namespace ts::content {

struct BuilderTables {};

}  // namespace ts::content
