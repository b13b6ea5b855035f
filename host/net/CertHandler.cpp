/*
 * Accepts a DER certificate only if OpenSSL parses it, it fills the whole input and the current
 * time is within its dates.
 */
#include "host/net/CertHandler.h"

#include <openssl/x509.h>

namespace Corvina::NetworkEx {

bool CertHandler::ValidateCertificate(const std::vector<uint8_t>& der) {
    if (der.empty()) return false;
    const unsigned char* p = der.data();
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (!cert) return false;
    // d2i_X509 moves p past what it parsed, so trailing bytes leave it short of the end. An
    // unreadable date compares as 0 and fails the tests below.
    bool whole = p == der.data() + der.size();
    // Not before now, and not after now.
    bool current = X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 &&
                   X509_cmp_current_time(X509_get0_notAfter(cert)) > 0;
    X509_free(cert);
    return whole && current;
}

}  // namespace Corvina::NetworkEx
