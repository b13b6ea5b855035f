/*
 * Picks the handler for a request by scanning the routes in the order they were added. A path
 * match with the wrong method is remembered but does not end the scan, since a later route may
 * still accept the method. There is no locking, so routes have to be in place before other threads
 * dispatch.
 */
#include "tools/corvina-content-server/Router.h"

namespace contentserver {

void Router::Add(std::string method, std::string path, Handler handler) {
    bool prefix = !path.empty() && path.back() == '*';
    if (prefix) path.pop_back();
    routes_.push_back({std::move(method), std::move(path), prefix, std::move(handler)});
}

void Router::SetFallback(Handler handler) { fallback_ = std::move(handler); }

bool Router::PathMatches(const Route& route, const std::string& path) const {
    return route.prefix ? path.compare(0, route.path.size(), route.path) == 0 : path == route.path;
}

bool Router::Has(const std::string& path) const {
    for (const Route& r : routes_)
        if (PathMatches(r, path)) return true;
    return false;
}

void Router::Dispatch(const httplib::Request& req, Reply& reply) const {
    const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
    bool pathSeen = false;
    for (const Route& r : routes_) {
        if (!PathMatches(r, req.path)) continue;
        pathSeen = true;
        if (r.method == "*" || r.method == method || r.method == req.method) {
            r.handler(req, reply);
            return;
        }
    }
    if (pathSeen) {
        reply.SetText(405, "method not allowed\n");
    } else if (fallback_) {
        fallback_(req, reply);
    } else {
        reply.SetText(404, "not found\n");
    }
}

}  // namespace contentserver
