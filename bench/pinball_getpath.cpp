// GetPath over a synthetic full move file (3,520 keys x 3 runs): the p50 against
// protobuf's own JSON printing of a run picked the same way, and the p99 against
// the 50 µs budget.
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/PeerComparison.h"
#include "pinball/store/PinBallDataManager.h"
#include "platform/core/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds the serialized file that both sides read. The runs lie in one flat list and each key
// holds the ids of its own runs, so the map and the list must be filled together.
std::string FullFile() {
    All_moves file;
    for (const std::string& key : Corvina::PinBallDataManager::AllKeys()) {
        auto& list = (*file.mutable_movedic())[key];
        for (int r = 0; r < Corvina::PinBallDataManager::ListMax; ++r) {
            Pinball_moves* run = file.add_allmoves();
            // The run is already in the list here, so its id is its own index: the first key gets
            // 0, 1 and 2, the next 3, 4 and 5. The peer indexes allmoves by these ids and would
            // print the wrong run if they differed.
            run->set_id(file.allmoves_size() - 1);
            run->set_port(key.substr(0, 5));
            // The bucket is what follows the last '%' of the key.
            run->set_bucket(key.substr(key.rfind('%') + 1));
            run->set_endframe(120 + r);
            run->mutable_startpos()->set_x(-200.0f + r);
            run->mutable_startpos()->set_y(760.0f);
            // A typical run: a dozen bounces, a few rewarded pegs.
            for (int h = 0; h < 12; ++h) {
                auto* hit = run->add_hits();
                hit->set_frame(10 + h * 9);
                hit->set_obstacleindex(h * 7 % 99);
                hit->mutable_pos()->set_x(h * 31.5f);
                hit->mutable_pos()->set_y(500.0f - h * 88.25f);
                hit->mutable_velocity()->set_x(1.5f - h * 0.25f);
                hit->mutable_velocity()->set_y(-3.0f - h * 0.5f);
            }
            for (int k = 1; k <= 4; ++k) {
                auto* reward = run->add_rewards();
                reward->set_rewardid(k * 11);
                reward->set_count(1 + k % 3);
            }
            list.add_idlist(run->id());
        }
    }
    return file.SerializeAsString();
}

// Takes the samples by value, so sorting leaves the caller's order alone. The rank is rounded
// down: for 2,000 samples the p50 is index 999 (0.5 x 1999 = 999.5), and for 5,000 the p99 is
// index 4949. No samples give 0.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<size_t>(p * (v.size() - 1))];
}

void BM_PinballGetPath(benchmark::State& state) {
    const std::string bytes = FullFile();
    auto store = Corvina::PinBallDataManager::FromBytes(bytes);
    // Parsed once outside the timing, so the peer's figure covers finding, picking and printing a
    // run, not reading the file.
    All_moves peerFile;
    peerFile.ParseFromString(bytes);
    const std::vector<std::string> keys = Corvina::PinBallDataManager::AllKeys();
    // A fixed seed makes the peer's picks below repeatable from one process to the next.
    engine::Random::InitState(7);

    benchpeer::PeerComparison p50("protobuf MessageToJsonString of a run", "us p50", benchpeer::kNoGoal);
    std::vector<double> ours, peer;
    // Lives outside the state loop, so each iteration goes on through the keys where the last one
    // stopped.
    size_t k = 0;
    for (auto _ : state) {
        ours.clear();
        peer.clear();
        for (int i = 0; i < 2000; ++i, ++k) {
            // Scatters the lookups instead of walking neighbouring keys. With 3,520 keys the
            // multiplier amounts to a step of 241 (0, 241, 482, ...), which shares no factor with
            // 3,520, so every key comes up once before one repeats.
            const std::string& key = keys[(k * 2654435761u) % keys.size()];
            auto t0 = Clock::now();
            std::string json = store->GetPath(key);
            // Ends our interval and starts the peer's.
            auto t1 = Clock::now();
            benchmark::DoNotOptimize(json);
            const auto& ids = peerFile.movedic().at(key).idlist();
            std::string peerJson;
            (void)google::protobuf::util::MessageToJsonString(peerFile.allmoves(ids[engine::Random::Range(0, ids.size())]),
                                                              &peerJson);
            auto t2 = Clock::now();
            benchmark::DoNotOptimize(peerJson);
            ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            peer.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
        // One median per iteration goes into the line, not the single calls.
        p50.AddOurs(Percentile(ours, 0.5));
        p50.AddPeer(Percentile(peer, 0.5));
    }
    p50.Report(state);
}
BENCHMARK(BM_PinballGetPath)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PinballGetPathP99(benchmark::State& state) {
    const std::string bytes = FullFile();
    auto store = Corvina::PinBallDataManager::FromBytes(bytes);
    const std::vector<std::string> keys = Corvina::PinBallDataManager::AllKeys();
    benchpeer::PeerComparison p99("the 50 us budget", "us p99", 1.0);
    std::vector<double> ours;
    size_t k = 0;
    for (auto _ : state) {
        ours.clear();
        // More calls than there are keys, so each iteration's p99 covers every key at least once.
        for (int i = 0; i < 5000; ++i, ++k) {
            const std::string& key = keys[(k * 2654435761u) % keys.size()];
            auto t0 = Clock::now();
            std::string json = store->GetPath(key);
            auto t1 = Clock::now();
            benchmark::DoNotOptimize(json);
            ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        p99.AddOurs(Percentile(ours, 0.99));
        // The budget stands in as a constant peer sample, so the goal of 1.0 compares our p99 with
        // 50 us.
        p99.AddPeer(50.0);
    }
    p99.Report(state, "the goal is an absolute p99 budget");
}
BENCHMARK(BM_PinballGetPathP99)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
