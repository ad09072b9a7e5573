/*
 * Runs the registered benchmarks through a console reporter that also keeps one result per
 * function name, then turns those results into ratio lines. Single runs overwrite each other until
 * a median arrives, which then stays. The figures are worked out only after the last run, so a
 * reference may run before or after what it is compared with.
 */
#include "ratio_report.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace bench {

namespace {

struct Result {
  double realTime = 0;  // of the median, or of the only run
  std::map<std::string, double> counters;
  int runs = 0;
  bool median = false;
  bool failed = false;
};

// The console output as usual, and each benchmark's median kept aside.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The function name carries no repetition or option suffix, so single runs and their median
      // meet in one entry.
      Result& r = results[run.run_name.function_name];
      if (run.error_occurred) {
        // Stays set even if later repetitions succeed.
        r.failed = true;
        continue;
      }
      const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration && !r.median) ++r.runs;
      // Taken from the library, not counted, as single runs are not reported when only aggregates
      // are asked for.
      if (isMedian) r.runs = static_cast<int>(run.repetitions);
      if (isMedian || (run.run_type == Run::RT_Iteration && !r.median)) {
        r.median = isMedian;
        r.realTime = run.GetAdjustedRealTime();
        r.counters.clear();
        for (const auto& c : run.counters) r.counters[c.first] = c.second.value;
      }
    }
  }
  std::map<std::string, Result> results;
};

}  // namespace

int RunAndReport(int argc, char** argv, const std::vector<Figure>& figures) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int status = 0;
  // A failed benchmark makes the exit status 1 even if no figure uses it.
  for (const auto& r : reporter.results) status |= r.second.failed;
  std::printf("\n");
  for (const Figure& f : figures) {
    auto measured = reporter.results.find(f.benchmark);
    if (measured == reporter.results.end()) continue;  // filtered out
    const Result& m = measured->second;
    // Stays negative when the counter is missing, or the reference failed or took no time; the
    // figure then counts as not measured.
    double ratio = -1;
    if (!f.counter.empty()) {
      auto c = m.counters.find(f.counter);
      if (c != m.counters.end()) ratio = c->second;
    } else {
      auto ref = reporter.results.find(f.reference);
      if (ref == reporter.results.end()) continue;  // filtered out
      if (ref->second.realTime > 0 && !ref->second.failed)
        ratio = m.realTime / ref->second.realTime;
    }
    if (m.failed || ratio < 0) {
      std::printf("ratio  %-58s  not measured\n", f.label.c_str());
      status = 1;
      continue;
    }
    std::printf("ratio  %-58s %7.2f  (%s of %d)\n", f.label.c_str(), ratio,
                m.median ? "median" : "one run", m.runs);
  }
  return status;
}

}  // namespace bench
