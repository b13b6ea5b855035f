#pragma once
#include <string>
#include <vector>

namespace lua { class Registry; }

namespace Corvina {

// The ordered content links (CDN base URLs) announced by the server, and the move
// to the next link after repeated download errors on the current one. One per
// process, created on first use, never reset (not even by a soft restart). Main thread.
class LinkManager {
public:
    static constexpr int MAX_ERROR_NEXT = 5;    // errors before leaving a link that is not the last
    static constexpr int MAX_ERROR_CYCLE = 15;  // errors before wrapping from the last link to the first

    static LinkManager& Me();

    // Appends link (duplicates allowed) and an empty debug entry.
    void RegisterLink(const std::string& link);
    // The current link, or "" when there is none.
    std::string GetCurrentLink() const;
    // Counts one failed download on the current link; moves to the next link (and
    // reports "CSChangeCDN") once the limit is reached. Nothing with fewer than 2 links.
    void IncreaseErrorTime();
    // Kept for the Lua game; does nothing.
    void SetDebugErrorString(int index, const std::string& prefix) {}

    std::vector<std::string> baseLinks;
    int currentLinkIndex = 0;
    int currentErrorTime = 0;
    std::vector<std::string> debugLinks;  // one "" per registered link

    LinkManager(const LinkManager&) = delete;
    LinkManager& operator=(const LinkManager&) = delete;
    // Back to a fresh process state (tests only).
    void ResetForTests();

private:
    LinkManager() = default;
};

// Corvina.LinkManager in Lua.
void ExposeLinkManager(lua::Registry& r);

}  // namespace Corvina
