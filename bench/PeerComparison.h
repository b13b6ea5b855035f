#pragma once
// One comparison line of a benchmark: our cost of some work against a peer's cost
// of the same work, measured in the same run. See bench/README.md for how to read it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchpeer {

// A goal of kNoGoal marks a line kept for information (a cost left as designed).
constexpr double kNoGoal = 0;

// Collects samples of ours and the peer's cost (time or memory; lower is better) and
// reports their medians with ratio = ours / peer and the largest ratio accepted.
class PeerComparison {
public:
    // peer: what the peer is ("openssl md5"); unit: the unit of every sample ("ms",
    // "ns/call", "MiB"); goal: the largest ratio accepted, or kNoGoal.
    PeerComparison(std::string peer, std::string unit, double goal);

    void AddOurs(double cost) { ours_.push_back(cost); }
    void AddPeer(double cost) { peer_.push_back(cost); }

    // Medians of the samples so far; 0 when there are none.
    double Ours() const;
    double Peer() const;
    // Ours() / Peer(); 0 when the peer has no samples or costs nothing.
    double Ratio() const;
    bool Met() const { return goal_ == kNoGoal || Ratio() <= goal_; }

    // Sets the counters ours, peer, ratio and goal and the label (unit, peer, note)
    // on state. The program's main (BenchMain.cpp) prints them and appends the line
    // to the results file that `make bench` tabulates at the end.
    void Report(benchmark::State& state, const std::string& note = {}) const;

private:
    std::string peerName_;
    std::string unit_;
    double goal_;
    std::vector<double> ours_, peer_;
};

// The median of values (by copy); 0 when empty.
double Median(std::vector<double> values);

}  // namespace benchpeer
