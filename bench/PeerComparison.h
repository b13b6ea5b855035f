#pragma once
// One comparison line of a benchmark: our cost of some work against a peer's cost
// of the same work, measured in the same run. See bench/README.md for how to read it.
#include <benchmark/benchmark.h>

#include <chrono>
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

// Seconds fn takes, run batch times in a row, per run.
template <class F>
double SecondsPerRun(F&& fn, int batch = 1) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / batch;
}

// In every iteration runs ours and peer in turn, the order alternating, so a busy
// machine slows both alike; each records its own samples.
template <class Ours, class Peer>
void InTurn(benchmark::State& state, Ours&& ours, Peer&& peer) {
    bool oursFirst = false;
    for (auto _ : state) {
        oursFirst = !oursFirst;
        if (oursFirst) ours();
        peer();
        if (!oursFirst) ours();
    }
}

// The usual loop: in every iteration ours and the peer run in turn (the order
// alternating, so a busy machine slows both alike), each batch times in a row, and
// each adds one sample of its time per run, in units of 1 / scale seconds
// (scale 1e3: ms, 1e6: us, 1e9: ns). Ends with line.Report(state).
template <class Ours, class Peer>
void TimeInTurn(benchmark::State& state, PeerComparison& line, Ours&& ours, Peer&& peer, int batch = 1,
                double scale = 1e3) {
    InTurn(
        state, [&] { line.AddOurs(SecondsPerRun(ours, batch) * scale); },
        [&] { line.AddPeer(SecondsPerRun(peer, batch) * scale); });
    line.Report(state);
}

}  // namespace benchpeer
