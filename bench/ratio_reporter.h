// Keeps the real time per iteration of every run, so that a benchmark can
// end with ratios of runs measured in the same process.
#ifndef PDFSETTINGS_BENCH_RATIO_REPORTER_H
#define PDFSETTINGS_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds_[RunName(run.benchmark_name())] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time of the run named over over that of under; 0 when either is missing.
    double Ratio(const std::string& over, const std::string& under) const {
        const auto a = seconds_.find(over);
        const auto b = seconds_.find(under);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return 0.0;
        return a->second / b->second;
    }

private:
    // "Kind" or "Kind/Input", without suffixes such as "/iterations:3" or
    // "/min_time:1.000".
    static std::string RunName(const std::string& name) {
        const size_t first = name.find('/');
        if (first == std::string::npos) return name;
        const size_t second = name.find('/', first + 1);
        const std::string rest = name.substr(first + 1, second - first - 1);
        if (rest.find(':') != std::string::npos) return name.substr(0, first);
        return name.substr(0, second);
    }

    std::map<std::string, double> seconds_;
};

#endif
