#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/corvina-content-server/Router.h"

namespace contentserver {

// The center server's version route. GET /Version/NewVersion answers the site's
// Version/NewVersion.json with "${BASE_URL}" replaced by the server's own base URL
// (the content links point back at this server) and, while the service is closed,
// "serviceOpenTime" set to the seconds left.
//   POST /__service {"closedFor": S} or {"closedUntil": UNIX_SECONDS}   close the service
//   DELETE /__service                                                  open it again
class CenterRoutes {
public:
    CenterRoutes(std::filesystem::path root, std::function<std::string()> baseUrl);
    void AddTo(Router& router);
    // Closes until the Unix time (0 opens).
    void CloseUntil(long long unixSeconds) { closedUntil_ = unixSeconds; }

private:
    void Version(const httplib::Request& req, Reply& reply) const;
    std::filesystem::path root_;
    std::function<std::string()> baseUrl_;
    std::atomic<long long> closedUntil_{0};
};

}  // namespace contentserver
