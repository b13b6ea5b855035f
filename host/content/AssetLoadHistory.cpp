/*
 * Keeps a capped load count per asset path and turns it into a lifetime in frames. Loads raise the
 * count, and a periodic Refresh lowers it again.
 */
#include "host/content/AssetLoadHistory.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Time.h"

namespace Corvina {

int32_t AssetLoadHistory::RecordLoad(const std::string& assetPath) {
    // A new path starts at 1; a known one rises by one until it reaches 30.
    auto [it, added] = assetPathToLoadCountDict.try_emplace(assetPath, 1);
    if (!added) it->second = std::min(it->second + 1, ConsumeCount);
    return it->second;
}

int32_t AssetLoadHistory::GetLiveFrameCount(const std::string& assetPath) {
    auto it = assetPathToLoadCountDict.find(assetPath);
    // With 3 loads the result is 3 * 3600 / 30 = 360 frames.
    return it == assetPathToLoadCountDict.end() ? 60 : LiveFrames(it->second);
}

void AssetLoadHistory::Refresh() {
    float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now - lastCheckTime <= RefreshInterval) return;
    lastCheckTime = now;
    for (auto it = assetPathToLoadCountDict.begin(); it != assetPathToLoadCountDict.end();) {
        // Counts never exceed ConsumeCount, so even a full one drops to 30 - 30 = 0 and is erased.
        it->second -= ConsumeCount;
        it = it->second <= 0 ? assetPathToLoadCountDict.erase(it) : std::next(it);
    }
}

int32_t AssetLoadHistory::LoadCount(const std::string& assetPath) {
    auto it = assetPathToLoadCountDict.find(assetPath);
    return it == assetPathToLoadCountDict.end() ? 0 : it->second;
}

void AssetLoadHistory::ResetForTests() {
    assetPathToLoadCountDict.clear();
    lastCheckTime = 0;
}

}  // namespace Corvina
