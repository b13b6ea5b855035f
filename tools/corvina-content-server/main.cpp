// corvina-content-server --root DIR [--port N] [--port-file F] [--tls CERT KEY]
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/corvina-content-server/CenterRoutes.h"
#include "tools/corvina-content-server/ContentServer.h"

namespace {

// Written beside the target and renamed, so a reader never sees half a number.
bool WritePortFile(const std::string& file, int port) {
    // The temporary file sits in the target's own folder, which keeps the rename within one file
    // system.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << port << "\n";
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

// Parses the options, registers the center routes, starts the server and then sleeps until a stop
// signal. A failed start or an unwritable port file ends with exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"Loopback content server with fault injection"};
    contentserver::ContentServerOptions options;
    std::string root;
    std::string portFile;
    std::vector<std::string> tls;
    app.add_option("--root", root, "Folder to serve")->required();
    app.add_option("--port", options.port, "Port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--port-file", portFile, "File that receives the chosen port");
    // The option takes exactly two values, certificate first and key second; without it the vector
    // stays empty.
    app.add_option("--tls", tls, "Certificate and key files (PEM) for https")->expected(2);
    CLI11_PARSE(app, argc, argv);
    options.root = root;
    if (tls.size() == 2) {
        options.certFile = tls[0];
        options.keyFile = tls[1];
    }

    // Block the stop signals before any thread starts, then wait for them here.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit this mask, so none of them takes the default action of dying on the signal.
    // A signal that arrives during start-up stays pending until sigwait collects it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    contentserver::ContentServer server(options);
    // The lambda asks for the base URL when it is called, not here, where the server has not
    // started yet.
    contentserver::CenterRoutes center(options.root, [&server] { return server.baseUrl(); });
    center.AddTo(server.router());
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "corvina-content-server: " << error << std::endl;
        return 1;
    }
    // Written after Start has succeeded, when the chosen port is known even if 0 was requested.
    if (!portFile.empty() && !WritePortFile(portFile, server.port())) {
        std::cerr << "corvina-content-server: cannot write " << portFile << std::endl;
        return 1;
    }
    std::cout << "listening on " << server.baseUrl() << std::endl;

    int sig = 0;
    sigwait(&signals, &sig);
    server.Stop();
    return 0;
}
