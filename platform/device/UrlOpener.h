#pragma once
#include <string>
#include <vector>

namespace engine {

// The engine's open-URL call. Here it records what would be opened (and logs it),
// so tests and a person running the host can see the mail or page the game asked for.
class UrlOpener {
public:
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& Opened();
    static void Clear();
};

}  // namespace engine
