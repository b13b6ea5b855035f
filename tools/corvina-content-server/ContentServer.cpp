#include "tools/corvina-content-server/ContentServer.h"

#include <atomic>
#include <chrono>
#include <exception>

#include "tools/corvina-content-server/AdminRoutes.h"
#include "tools/corvina-content-server/FileRoutes.h"
#include "tools/corvina-content-server/Responder.h"
#include "tools/corvina-content-server/TestRoutes.h"

namespace contentserver {
namespace fs = std::filesystem;

namespace {
// Delays, stalls and slow or half-open clients each hold a worker thread until their
// read times out; enough workers keep them from holding up other requests.
constexpr size_t kWorkerThreads = 256;
constexpr time_t kReadTimeoutSeconds = 2;
}  // namespace

ContentServer::ContentServer(ContentServerOptions options) : options_(std::move(options)) {
    AddAdminRoutes(admin_, faults_, log_);
    AddTestRoutes(routes_);
}

ContentServer::~ContentServer() { Stop(); }

std::string ContentServer::baseUrl() const {
    return std::string(server_ && !options_.certFile.empty() ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port_);
}

bool ContentServer::Start(std::string* error) {
    auto fail = [&](std::string m) { if (error) *error = std::move(m); return false; };
    if (server_) return fail("already started");
    if (options_.port < 0 || options_.port > 65535) return fail("port " + std::to_string(options_.port) + " is out of range (0-65535)");
    std::error_code ec;
    root_ = fs::canonical(options_.root, ec);
    if (ec || !fs::is_directory(root_)) return fail("root is not a folder: " + options_.root.string());
    routes_.SetFallback(MakeFileHandler(root_));

    if (!options_.certFile.empty() || !options_.keyFile.empty()) {
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    if (!server_->is_valid()) {
        server_.reset();
        return fail("cannot load the TLS certificate or key");
    }
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // Headers and body go out in separate writes; without this, Nagle's algorithm
    // meets the client's delayed ACK and every reply on a reused connection waits 40 ms.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(10000);
    // An idle keep-alive connection holds its worker (and Stop) until this runs out;
    // clients reconnect when they find the connection closed.
    server_->set_keep_alive_timeout(1);
    server_->set_read_timeout(kReadTimeoutSeconds, 0);
    // Address reuse for a quick restart, but no shared listening: a port in use is refused.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);
    server_->Options(".*", handler);
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        res.status = 500;
        res.set_content("server error: " + what + "\n", "text/plain");
    });

    stop_.Reset();
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ < 0) port_ = 0;
    } else {
        port_ = server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : 0;
    }
    if (port_ == 0) {
        server_.reset();
        return fail(options_.port == 0 ? "cannot listen on 127.0.0.1"
                                       : "cannot listen on 127.0.0.1:" + std::to_string(options_.port) + " (in use?)");
    }
    loopEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        loopEnded_ = true;
    });
    // Stop only works once the accept loop runs, so Start returns when it does.
    while (!server_->is_running() && !loopEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (loopEnded_) {
        thread_.join();
        server_.reset();
        return fail("the accept loop did not start");
    }
    return true;
}

void ContentServer::Stop() {
    if (!server_) return;
    stop_.Stop();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void ContentServer::Handle(const httplib::Request& req, httplib::Response& res) {
    // Ranges are ours to apply (faults may ignore them); the request object is the
    // server's own non-const instance, so clearing its parsed ranges is sound.
    const_cast<httplib::Request&>(req).ranges.clear();
    Reply reply;
    if (admin_.Has(req.path)) {
        admin_.Dispatch(req, reply);
        Respond(req, reply, FaultPlan{}, stop_, res);
        return;
    }
    log_.Add(req);
    FaultPlan plan = faults_.Take(req.path);
    if (plan.delayMs > 0 && !stop_.WaitFor(plan.delayMs)) {
        reply.SetText(503, "server stopping\n");
    } else if (plan.status != 0) {
        reply.SetText(plan.status, "injected status " + std::to_string(plan.status) + "\n");
    } else {
        routes_.Dispatch(req, reply);
    }
    Respond(req, reply, plan, stop_, res);
}

}  // namespace contentserver
