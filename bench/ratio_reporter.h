// Keeps the real time per iteration of every run, so that a benchmark can
// end with ratios of runs measured in the same process.
//
// With repetitions, a benchmark's time is the median of all its repetitions,
// which a single slow pass (a page-fault storm, a neighbour on the core)
// does not move. With --benchmark_report_aggregates_only the repetitions
// never reach the reporter; the library's own median stands in for them.
#ifndef PDFSETTINGS_BENCH_RATIO_REPORTER_H
#define PDFSETTINGS_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // The name as registered, without "/min_time:..", "/iterations:.."
            // or an aggregate's suffix.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                repetitions_[name].push_back(SecondsPerIteration(run));
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = SecondsPerIteration(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median time of the run named over over that of under; 0 when either is
    // missing.
    double Ratio(const std::string& over, const std::string& under) const {
        const double a = Seconds(over);
        const double b = Seconds(under);
        if (a <= 0 || b <= 0) return 0.0;
        return a / b;
    }

    // The median real time per iteration of the named run in seconds; 0
    // when it did not run.
    double Seconds(const std::string& name) const {
        const auto found = repetitions_.find(name);
        if (found != repetitions_.end() && !found->second.empty()) return Median(found->second);
        const auto median = medians_.find(name);
        return median != medians_.end() ? median->second : 0.0;
    }

private:
    static double SecondsPerIteration(const Run& run) {
        // For an aggregate the library divides by the iterations of one
        // repetition, so this is per iteration for both kinds of run.
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    static double Median(std::vector<double> values) {
        const size_t middle = values.size() / 2;
        std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
        if (values.size() % 2 != 0) return values[middle];
        const double upper = values[middle];
        const double lower =
            *std::max_element(values.begin(), values.begin() + static_cast<long>(middle));
        return (lower + upper) / 2;
    }

    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, double> medians_;
};

#endif
