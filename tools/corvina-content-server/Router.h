#pragma once
#include <httplib.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/corvina-content-server/Reply.h"

namespace contentserver {

// Maps (method, path) to a handler. Paths match exactly, or as a prefix when the
// route's path ends in '*'. The first route added that matches wins.
class Router {
public:
    using Handler = std::function<void(const httplib::Request&, Reply&)>;

    // Adds a route; method "*" matches any method ("HEAD" requests also match "GET").
    void Add(std::string method, std::string path, Handler handler);
    // Handler for requests no route matches (default: 404).
    void SetFallback(Handler handler);
    // True when some route (of any method) has this path.
    bool Has(const std::string& path) const;
    // Runs the matching handler: 405 when only other methods match, else the fallback.
    void Dispatch(const httplib::Request& req, Reply& reply) const;

private:
    struct Route {
        std::string method;  // "*" or an upper-case method
        std::string path;    // exact path, or prefix when prefix is set
        bool prefix;
        Handler handler;
    };
    bool PathMatches(const Route& route, const std::string& path) const;

    std::vector<Route> routes_;
    Handler fallback_;
};

}  // namespace contentserver
