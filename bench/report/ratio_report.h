#pragma once
// A main for the benchmark programs: runs the benchmarks with the usual
// console output, then prints each figure as one line, a ratio against a
// reference measured in the same run, from the medians when the benchmarks
// were repeated (--benchmark_repetitions).
#include <string>
#include <vector>

namespace bench {

struct Figure {
  std::string label;      // what the ratio says, e.g. "fill engine / reference fill"
  std::string benchmark;  // the measured benchmark's function name
  // Either the reference benchmark: the figure is the ratio of the two real
  // times; or a counter of `benchmark` that already holds the ratio of each
  // repetition against its own reference.
  std::string reference;
  std::string counter;
};

// Answers 0 when every benchmark ran and every figure could be given.
int RunAndReport(int argc, char** argv, const std::vector<Figure>& figures);

}  // namespace bench
