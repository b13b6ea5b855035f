/*
 * Keeps a copy of each received request in arrival order and renders the copies as JSON. One mutex
 * guards the list: Add appends under it, and ToJson works on the snapshot that Entries returns, so
 * requests can still be logged while the JSON is written.
 */
#include "tools/corvina-content-server/RequestLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace contentserver {

bool IsConnectionInfo(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

void RequestLog::Add(const httplib::Request& req) {
    Entry e;
    e.method = req.method;
    e.path = req.path;
    size_t q = req.target.find('?');
    // A target of "/a?x=1" gives "x=1"; without a '?' the query stays empty.
    if (q != std::string::npos) e.query = req.target.substr(q + 1);
    e.range = req.get_header_value("Range");
    for (const auto& h : req.headers)
        if (!IsConnectionInfo(h.first)) e.headers.insert(h);
    // The entry is complete by now, so the lock covers just the append.
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::vector<RequestLog::Entry> RequestLog::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::string RequestLog::ToJson() const {
    std::vector<Entry> entries = Entries();
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    auto str = [&](const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); };
    w.StartArray();
    for (const Entry& e : entries) {
        w.StartObject();
        w.Key("method"); str(e.method);
        w.Key("path"); str(e.path);
        w.Key("query"); str(e.query);
        w.Key("range"); str(e.range);
        w.Key("requestId");
        // A request without this header still gets the key, with an empty string.
        auto id = e.headers.find("RequestId");
        str(id == e.headers.end() ? std::string() : id->second);
        w.Key("headers");
        w.StartObject();
        // Headers is a multimap, so a header sent twice appears as two equal keys in the object.
        for (const auto& [k, v] : e.headers) {
            w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
            str(v);
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    return {buf.GetString(), buf.GetSize()};
}

}  // namespace contentserver
