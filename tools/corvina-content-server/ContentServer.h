#pragma once
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tools/corvina-content-server/FaultTable.h"
#include "tools/corvina-content-server/RequestLog.h"
#include "tools/corvina-content-server/Router.h"
#include "tools/corvina-content-server/StopSignal.h"

namespace contentserver {

struct ContentServerOptions {
    std::filesystem::path root;  // folder served
    int port = 0;                // 0: any free port
    std::string certFile;        // with keyFile: serve https
    std::string keyFile;
};

// The loopback content server (center server routes and CDN) with fault injection,
// run on its own threads so tests can use it in-process.
class ContentServer {
public:
    explicit ContentServer(ContentServerOptions options);
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;
    ~ContentServer();  // stops

    // Binds 127.0.0.1 and serves on a background thread. Returns false with a message
    // when the root is not a folder, TLS files are unusable or the port is taken.
    bool Start(std::string* error);
    // Ends delays and stalls in progress, closes the socket, joins the threads.
    void Stop();

    // The bound port (valid after Start).
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://...".
    std::string baseUrl() const;

    // Content routes, tried before the files. Add routes before Start.
    Router& router() { return routes_; }
    FaultTable& faults() { return faults_; }
    RequestLog& log() { return log_; }

private:
    void Handle(const httplib::Request& req, httplib::Response& res);

    ContentServerOptions options_;
    std::filesystem::path root_;  // canonical form of options_.root
    int port_ = 0;
    Router admin_;                // never logged nor faulted
    Router routes_;               // content routes, then the files
    FaultTable faults_;
    RequestLog log_;
    StopSignal stop_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;          // runs the accept loop
    std::atomic<bool> loopEnded_{false};  // the accept loop has returned
};

}  // namespace contentserver
