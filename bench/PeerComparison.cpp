/*
 * Reduces both sides' samples to medians, so a few slow runs hardly move the result, and publishes
 * them with their ratio as benchmark counters and a label.
 */
#include "bench/PeerComparison.h"

#include <algorithm>

namespace benchpeer {

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

PeerComparison::PeerComparison(std::string peer, std::string unit, double goal)
    : peerName_(std::move(peer)), unit_(std::move(unit)), goal_(goal) {}

double PeerComparison::Ours() const { return Median(ours_); }
double PeerComparison::Peer() const { return Median(peer_); }

double PeerComparison::Ratio() const {
    const double peer = Peer();
    // Ours 3 against a peer of 4 gives 0.75; the test avoids dividing by zero.
    return peer > 0 ? Ours() / peer : 0;
}

void PeerComparison::Report(benchmark::State& state, const std::string& note) const {
    state.counters["ours"] = Ours();
    state.counters["peer"] = Peer();
    state.counters["ratio"] = Ratio();
    state.counters["goal"] = goal_;
    // "unit | peer | note": BenchMain splits it back into the results file's columns.
    std::string label = unit_ + " | " + peerName_;
    if (!note.empty()) label += " | " + note;
    state.SetLabel(label);
}

}  // namespace benchpeer
