#pragma once
#include "platform/net/CertificateHandler.h"

namespace Corvina::NetworkEx {

// The certificate check given to every request of the HTTP client. The web request
// has already verified the chain to a trusted root, the validity period and the
// URL's host name before this runs (and fails the request otherwise); this check
// accepts only a well-formed certificate that is valid now, so it never widens
// what is trusted.
class CertHandler : public engine::CertificateHandler {
public:
    bool ValidateCertificate(const std::vector<uint8_t>& certificateData) override;
};

}  // namespace Corvina::NetworkEx
