/*
 * Provides two routes for exercising an HTTP client: one returns the request as JSON, the other
 * answers with a redirect. Both are stateless and write into the Reply they are given.
 */
#include "tools/corvina-content-server/TestRoutes.h"

#include "tools/corvina-content-server/RequestLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace contentserver {
namespace {

void Echo(const httplib::Request& req, Reply& reply) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    auto str = [&](const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); };
    size_t q = req.target.find('?');
    w.StartObject();
    w.Key("method"); str(req.method);
    w.Key("path"); str(req.path);
    w.Key("query"); str(q == std::string::npos ? std::string() : req.target.substr(q + 1));
    w.Key("headers");
    w.StartObject();
    for (const auto& [k, v] : req.headers) {
        // The same filter as in the request log, so both show the same set of headers.
        if (IsConnectionInfo(k)) continue;
        w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
        str(v);
    }
    w.EndObject();
    // Hex keeps arbitrary bytes intact inside a JSON string: the byte 0x2f becomes "2f". The loop
    // variable is unsigned, so bytes above 127 do not give a negative index.
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(req.body.size() * 2);
    for (unsigned char c : req.body) {
        hex.push_back(kHex[c >> 4]);
        hex.push_back(kHex[c & 15]);
    }
    w.Key("body_hex"); str(hex);
    w.Key("body_size"); w.Uint64(req.body.size());
    w.EndObject();
    reply.SetText(200, std::string(buf.GetString(), buf.GetSize()), "application/json");
}

void Redirect(const httplib::Request& req, Reply& reply) {
    // An absent "to" reads as an empty string and is refused below. Line breaks are refused as
    // well, since the value goes into a header.
    std::string to = req.get_param_value("to");
    // Only paths on this server: the route must not become an open redirect.
    if (to.empty() || to.front() != '/' || to.compare(0, 2, "//") == 0 ||
        to.find_first_of("\r\n") != std::string::npos) {
        reply.SetText(400, "redirect needs to=/path\n");
        return;
    }
    int status = 302;
    if (req.has_param("status")) {
        // Text that is not a number converts to 0, which is not in the list and gives 400.
        status = std::atoi(req.get_param_value("status").c_str());
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
            reply.SetText(400, "redirect status must be 301, 302, 303, 307 or 308\n");
            return;
        }
    }
    reply.SetText(status, "redirect\n");
    reply.headers.emplace("Location", to);
}

}  // namespace

void AddTestRoutes(Router& router) {
    router.Add("*", "/__echo", Echo);
    router.Add("GET", "/__redirect", Redirect);
}

}  // namespace contentserver
