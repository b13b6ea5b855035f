/*
 * Builds self-signed certificates with chosen validity periods and checks that the handler refuses
 * all but the whole, current one.
 */
#include "host/net/CertHandler.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace Corvina::NetworkEx {
namespace {

// A self-signed certificate valid from now + fromDays to now + toDays, DER-encoded.
std::vector<uint8_t> Certificate(long fromDays, long toDays) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Days become seconds, so -1 is 86400 seconds ago.
    X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer equals the subject, as self-signing requires. Both must be set before X509_sign,
    // whose signature covers them.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
    // With no buffer this only measures. The second call writes and moves its pointer, hence the
    // separate p.
    int len = i2d_X509(cert, nullptr);
    std::vector<uint8_t> der(static_cast<size_t>(len));
    unsigned char* p = der.data();
    i2d_X509(cert, &p);
    X509_free(cert);
    EVP_PKEY_free(key);
    return der;
}

TEST(CertHandlerTest, AcceptsOnlyAWholeCertificateValidNow) {
    CertHandler handler;
    std::vector<uint8_t> valid = Certificate(-1, 30);
    EXPECT_TRUE(handler.ValidateCertificate(valid));
    EXPECT_FALSE(handler.ValidateCertificate(Certificate(-30, -1)));  // expired
    EXPECT_FALSE(handler.ValidateCertificate(Certificate(1, 30)));    // not yet valid
    EXPECT_FALSE(handler.ValidateCertificate({}));
    // The encoded lengths now promise more bytes than remain, so parsing fails.
    std::vector<uint8_t> cut(valid.begin(), valid.end() - 10);
    EXPECT_FALSE(handler.ValidateCertificate(cut));
    std::vector<uint8_t> trailing = valid;
    // This one still parses; only the check for leftover bytes refuses it.
    trailing.push_back(0);
    EXPECT_FALSE(handler.ValidateCertificate(trailing));
}

}  // namespace
}  // namespace Corvina::NetworkEx
