/*
 * Lets a client steer and inspect the server while it runs, by adding or clearing faults and
 * reading or clearing the request log. Each handler answers in JSON.
 */
#include "tools/corvina-content-server/AdminRoutes.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace contentserver {

// The handlers keep references to faults and log, so both must outlive the router's use of these
// routes.
void AddAdminRoutes(Router& router, FaultTable& faults, RequestLog& log) {
    router.Add("POST", "/__faults", [&faults](const httplib::Request& req, Reply& reply) {
        std::string error;
        if (!faults.AddJson(req.body, &error)) {
            // The writer escapes the message, so quotes or backslashes in error still give valid
            // JSON in the 400 reply.
            rapidjson::StringBuffer buf;
            rapidjson::Writer<rapidjson::StringBuffer> w(buf);
            w.StartObject();
            w.Key("error");
            w.String(error.c_str());
            w.EndObject();
            reply.SetText(400, std::string(buf.GetString(), buf.GetSize()), "application/json");
            return;
        }
        reply.SetText(200, "{\"ok\":true}", "application/json");
    });
    router.Add("DELETE", "/__faults", [&faults](const httplib::Request&, Reply& reply) {
        faults.Clear();
        reply.SetText(200, "{\"ok\":true}", "application/json");
    });
    router.Add("GET", "/__log", [&log](const httplib::Request&, Reply& reply) {
        reply.SetText(200, log.ToJson(), "application/json");
    });
    router.Add("DELETE", "/__log", [&log](const httplib::Request&, Reply& reply) {
        log.Clear();
        reply.SetText(200, "{\"ok\":true}", "application/json");
    });
}

}  // namespace contentserver
