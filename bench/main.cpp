// SPDX-License-Identifier: MIT
// throttlestorm-bench [--json] [NAME...]: the performance scenarios, a program of their own so
// the game links no test server. `throttlestorm bench ...` runs this with the same flags.
#include <string>
#include <vector>

#include "bench/bench.h"

int main(int argc, char** argv) {
  return ts::bench::RunBench(std::vector<std::string>(argv + 1, argv + argc));
}
