// The main of the benchmarks that time our code ("X_Ours...") against a peer ("X_Peer...") on the same input:
// the usual table, then the ratio of each of our times to each peer's time with the same argument. With
// repetitions (--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true) the table shows the
// aggregates, and each ratio is the median of the pair-by-pair ratios (our n-th repetition over the peer's n-th)
// with their range.
#pragma once

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &r : runs) {
            const bool repetition = r.run_type == Run::RT_Iteration && r.repetitions > 1;
            if (repetition) {
                auto &times = repetitions_[r.run_name.str()];
                if (times.size() <= static_cast<std::size_t>(r.repetition_index))
                    times.resize(static_cast<std::size_t>(r.repetition_index) + 1);
                times[static_cast<std::size_t>(r.repetition_index)] = r.GetAdjustedRealTime();
            } else {
                shown.push_back(r);
            }
            // Single runs, or the median when runs are repeated.
            if ((r.run_type == Run::RT_Iteration && !repetition) || r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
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
                if (peerArg != arg)
                    continue;
                const std::vector<double> pairs = PairRatios(name, peerName);
                if (pairs.empty()) {
                    std::printf("  %-34s vs %-36s %6.2f\n", name.c_str(), peerName.c_str(), ours / peer);
                } else {
                    std::printf("  %-34s vs %-36s %6.2f  (%.2f to %.2f, %zu pairs)\n", name.c_str(), peerName.c_str(),
                                Median(pairs), pairs.front(), pairs.back(), pairs.size());
                }
            }
        }
    }

private:
    // The ratios of our repetitions to the peer's taken in the same order, sorted; none without repetitions.
    std::vector<double> PairRatios(const std::string &ours, const std::string &peer) const
    {
        const auto o = repetitions_.find(ours), p = repetitions_.find(peer);
        std::vector<double> ratios;
        if (o == repetitions_.end() || p == repetitions_.end())
            return ratios;
        for (std::size_t i = 0; i < std::min(o->second.size(), p->second.size()); ++i)
            if (o->second[i] > 0 && p->second[i] > 0)
                ratios.push_back(o->second[i] / p->second[i]);
        std::sort(ratios.begin(), ratios.end());
        return ratios;
    }

    static double Median(const std::vector<double> &sorted)
    {
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    std::map<std::string, double> times_;
    std::map<std::string, std::vector<double>> repetitions_;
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
