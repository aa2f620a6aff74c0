// The main of the benchmarks that time our code ("X_Ours...") against a peer ("X_Peer...") on the same input:
// the usual table, then the ratio of each of our times to each peer's time with the same argument.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Single runs, or the median when runs are repeated.
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        std::printf("\nour time / peer time (below 1: ours is faster)\n");
        for (const auto &[name, ours] : times_) {
            const auto at = name.find("_Ours");
            if (at == std::string::npos)
                continue;
            const std::string what = name.substr(0, at);
            const auto slash = name.find('/', at);
            const std::string arg = slash == std::string::npos ? std::string() : name.substr(slash);
            for (const auto &[peerName, peer] : times_) {
                if (peerName.rfind(what + "_Peer", 0) != 0)
                    continue;
                const auto peerSlash = peerName.find('/');
                const std::string peerArg = peerSlash == std::string::npos ? std::string() : peerName.substr(peerSlash);
                if (peerArg == arg)
                    std::printf("  %-34s vs %-36s %6.2f\n", name.c_str(), peerName.c_str(), ours / peer);
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

inline int runWithRatios(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support

#define PM_BENCHMARK_MAIN_WITH_RATIOS()                                                                                \
    int main(int argc, char **argv) { return bench_support::runWithRatios(argc, argv); }
