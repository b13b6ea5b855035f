#pragma once
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

namespace contentserver {

// True for the connection details the HTTP library files among the request
// headers (REMOTE_ADDR and the like); they are not what the client sent.
bool IsConnectionInfo(const std::string& headerName);

// Every content request the server received, so tests can assert what was asked.
// Thread-safe.
class RequestLog {
public:
    struct Entry {
        std::string method;
        std::string path;   // decoded, without the query
        std::string query;  // raw text after '?', or ""
        std::string range;  // the "Range" header, or ""
        httplib::Headers headers;
    };

    void Add(const httplib::Request& req);
    void Clear();
    std::vector<Entry> Entries() const;
    // JSON array of {"method","path","query","range","requestId","headers":{...}}.
    std::string ToJson() const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // in arrival order
};

}  // namespace contentserver
