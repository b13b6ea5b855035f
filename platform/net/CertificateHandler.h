#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// An extra check of a server's certificate, attached to one request. It runs after
// the standard verification (chain to a trusted root, validity, host name) has
// passed, never instead of it, so it can only reject. Called on the main thread
// inside WebRequestSystem::Step; it must not touch the request it belongs to.
class CertificateHandler {
public:
    CertificateHandler() = default;
    CertificateHandler(const CertificateHandler&) = delete;
    CertificateHandler& operator=(const CertificateHandler&) = delete;
    virtual ~CertificateHandler() = default;

    // certificateData: the server's own certificate, DER-encoded. Returns true to
    // accept it; false fails the request as a connection error.
    virtual bool ValidateCertificate(const std::vector<uint8_t>& certificateData) = 0;
};

}  // namespace engine
