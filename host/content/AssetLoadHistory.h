#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Corvina {

// How often each asset path was loaded lately: the more loads, the longer a cached
// asset lives. One per process; it survives AssetsManager.Init and soft restarts.
// Main thread only.
class AssetLoadHistory {
public:
    static constexpr float RefreshInterval = 180.0f;  // seconds of real time between refreshes
    static constexpr int32_t ConsumeCount = 30;       // cap of a count, and what a refresh subtracts
    static constexpr int32_t MaxLiveFrame = 3600;     // frames of life at the cap

    static inline float lastCheckTime = 0;  // real time of the last refresh

    // Counts one more load of assetPath (capped at ConsumeCount); returns the new count.
    static int32_t RecordLoad(const std::string& assetPath);
    // The frames an asset lives after a load: count × MaxLiveFrame / ConsumeCount, or
    // 60 for a path without loads.
    static int32_t GetLiveFrameCount(const std::string& assetPath);
    // When more than RefreshInterval seconds of real time have passed since the last
    // refresh, subtracts ConsumeCount from every count and forgets paths at 0 or below.
    static void Refresh();

    // The current count of assetPath (0 when it has none).
    static int32_t LoadCount(const std::string& assetPath);
    // Forgets every count and the last refresh time (tests).
    static void ResetForTests();

private:
    static int32_t LiveFrames(int32_t count) { return count * MaxLiveFrame / ConsumeCount; }
    static inline std::unordered_map<std::string, int32_t> assetPathToLoadCountDict;  // exact paths
};

}  // namespace Corvina
