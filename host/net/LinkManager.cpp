/*
 * Holds the content links in order and steps through them as a ring, driven by counted download
 * errors. Links are registered first; GetCurrentLink then reads the one at the index, and
 * IncreaseErrorTime moves that index.
 */
#include "host/net/LinkManager.h"

#include "platform/core/Debug.h"
#include "services/analytics/AnalysisMgr.h"

namespace Corvina {

LinkManager& LinkManager::Me() {
    static LinkManager me;
    return me;
}

void LinkManager::RegisterLink(const std::string& link) {
    baseLinks.push_back(link);
    debugLinks.emplace_back();
}

std::string LinkManager::GetCurrentLink() const {
    if (currentLinkIndex < 0 || currentLinkIndex >= static_cast<int>(baseLinks.size())) return "";
    return baseLinks[currentLinkIndex];
}

// The count restarts at 0 only on a move, so errors need not be consecutive. With two links, the
// 5th error leaves the first and the 15th on the second wraps back.
void LinkManager::IncreaseErrorTime() {
    const int count = static_cast<int>(baseLinks.size());
    if (count < 2) return;
    ++currentErrorTime;
    int limit = currentLinkIndex >= count - 1 ? MAX_ERROR_CYCLE : MAX_ERROR_NEXT;
    if (currentErrorTime < limit) return;
    engine::Debug::Log("old link has something wrong " + GetCurrentLink());
    currentLinkIndex = currentLinkIndex >= count - 1 ? 0 : currentLinkIndex + 1;
    currentErrorTime = 0;
    std::string link = GetCurrentLink();
    engine::Debug::Log("current link is " + link);
    AnalysisMgr::Me().TrackCDN(link);
}

void LinkManager::ResetForTests() {
    baseLinks.clear();
    debugLinks.clear();
    currentLinkIndex = 0;
    currentErrorTime = 0;
}

}  // namespace Corvina
