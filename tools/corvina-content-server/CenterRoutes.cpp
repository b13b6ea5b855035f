/*
 * Serves the version reply and lets a client close the service for a while. The /__service
 * handlers store a Unix time in closedUntil_, and Version turns it into the seconds left when it
 * is next asked; the value is atomic, so the handlers share it without a lock. The handlers
 * capture this, so the object must stay alive as long as the router may dispatch to them.
 */
#include "tools/corvina-content-server/CenterRoutes.h"
#include "platform/core/JsonParse.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace contentserver {

namespace {
long long NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

CenterRoutes::CenterRoutes(std::filesystem::path root, std::function<std::string()> baseUrl)
    : root_(std::move(root)), baseUrl_(std::move(baseUrl)) {}

void CenterRoutes::AddTo(Router& router) {
    router.Add("GET", "/Version/NewVersion", [this](const httplib::Request& req, Reply& reply) { Version(req, reply); });
    router.Add("POST", "/__service", [this](const httplib::Request& req, Reply& reply) {
        rapidjson::Document d;
        const std::string jsonError = engine::ParseJson(req.body, d);
        if (!jsonError.empty() || !d.IsObject()) {
            reply.SetText(400, "{\"error\":\"body is not a JSON object\"}", "application/json");
            return;
        }
        // A numeric closedFor wins when both keys are given. Its sum with the present time is cut
        // to whole seconds, so 2.9 closes for 2.
        if (d.HasMember("closedFor") && d["closedFor"].IsNumber())
            closedUntil_ = NowUnix() + static_cast<long long>(d["closedFor"].GetDouble());
        else if (d.HasMember("closedUntil") && d["closedUntil"].IsInt64())
            closedUntil_ = d["closedUntil"].GetInt64();
        else {
            reply.SetText(400, "{\"error\":\"closedFor or closedUntil expected\"}", "application/json");
            return;
        }
        reply.SetText(200, "{}", "application/json");
    });
    router.Add("DELETE", "/__service", [this](const httplib::Request&, Reply& reply) {
        closedUntil_ = 0;
        reply.SetText(200, "{}", "application/json");
    });
}

void CenterRoutes::Version(const httplib::Request&, Reply& reply) const {
    std::ifstream in(root_ / "Version" / "NewVersion.json", std::ios::binary);
    if (!in) {
        reply.SetText(404, "no version reply in the site");
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const std::string marker = "${BASE_URL}";
    // The search resumes behind the inserted text, so a base URL that itself held the marker could
    // not loop forever.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        std::string base = baseUrl_();
        text.replace(at, marker.size(), base);
        at += base.size();
    }
    // With closedUntil_ at 1000 and the clock at 940, left is 60. Once the time has passed, the
    // reply goes out unchanged without anyone resetting the value.
    long long left = closedUntil_ - NowUnix();
    if (closedUntil_ != 0 && left > 0) {
        rapidjson::Document d;
        if (engine::ParseJson(text, d).empty() && d.IsObject()) {
            // AddMember does not look for an existing key, so without the removal the object would
            // carry the name twice.
            if (d.HasMember("serviceOpenTime")) d.RemoveMember("serviceOpenTime");
            d.AddMember("serviceOpenTime", rapidjson::Value(static_cast<int64_t>(left)), d.GetAllocator());
            rapidjson::StringBuffer buf;
            rapidjson::Writer<rapidjson::StringBuffer> w(buf);
            d.Accept(w);
            text.assign(buf.GetString(), buf.GetSize());
        }
    }
    reply.SetText(200, text, "application/json");
}

}  // namespace contentserver
