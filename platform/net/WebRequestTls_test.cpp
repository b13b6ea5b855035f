/*
 * Tests how requests verify servers over TLS, against a local HTTPS content server with test
 * certificates. Each server test picks the CA file in the process-wide settings, runs a request to
 * its end and checks the outcome; the server's log or a recording certificate handler then shows
 * how far the connection got. A last test checks in a child process that the CA file is taken from
 * the environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <cstdlib>

#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestSettings.h"
#include "platform/net/WebRequestTestSupport.h"

namespace engine {
namespace {

using namespace engine::testing;
using ::testing::HasSubstr;

const std::string kTls = NET_TEST_TLS_DIR;

// Counts its calls and notes the certificate's subject through pointers into the test, because the
// request owns the handler and both may be gone when the test looks at the results.
class RecordingHandler : public CertificateHandler {
public:
    RecordingHandler(bool accept, int* calls, std::string* subject) : accept_(accept), calls_(calls), subject_(subject) {}
    bool ValidateCertificate(const std::vector<uint8_t>& der) override {
        ++*calls_;
        // d2i_X509 moves the pointer it is given past the parsed bytes, so it gets a copy of the
        // start.
        const unsigned char* p = der.data();
        if (X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()))) {
            char name[256];
            X509_NAME_oneline(X509_get_subject_name(cert), name, sizeof name);
            *subject_ = name;
            X509_free(cert);
        }
        return accept_;
    }

private:
    bool accept_;
    int* calls_;
    std::string* subject_;
};

class WebRequestTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(root_.path() / "hello.txt", "secure hello");
        contentserver::ContentServerOptions options;
        options.root = root_.path();
        options.certFile = kTls + "/server.pem";
        options.keyFile = kTls + "/server.key";
        server_ = std::make_unique<contentserver::ContentServer>(options);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        url_ = server_->baseUrl() + "/hello.txt";
        // Without this check a server that fell back to plain HTTP would let requests succeed with
        // no certificate involved.
        ASSERT_EQ(url_.rfind("https://", 0), 0u);
        // The settings outlive the test, so TearDown puts the CA file back for the tests that
        // follow.
        savedCa_ = WebRequestSettings::Get().caFile();
    }
    void TearDown() override { WebRequestSettings::Get().SetCaFile(savedCa_); }

    ScratchFolder root_{"webrequest-tls"};
    std::unique_ptr<contentserver::ContentServer> server_;
    std::string url_;
    std::string savedCa_;
};

// The right CA comes first and again last: the refusals in between must hold even after a verified
// connection to the same server, and must not spoil the later try.
TEST_F(WebRequestTlsTest, TrustedCaSucceedsAndOthersFailAsNetworkErrors) {
    struct Case {
        std::string ca;
        bool ok;
    } cases[] = {
        {kTls + "/ca.pem", true},
        {"", false},  // the system store does not know the test CA
        {kTls + "/other-ca.pem", false},
        {kTls + "/ca.pem", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ca.empty() ? "system store" : c.ca);
        WebRequestSettings::Get().SetCaFile(c.ca);
        auto r = WebRequest::Get(url_);
        ASSERT_TRUE(RunToEnd(*r));
        if (c.ok) {
            EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
            EXPECT_EQ(r->downloadHandler()->text(), "secure hello");
        } else {
            EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
            EXPECT_TRUE(r->isNetworkError());
            EXPECT_THAT(r->error(), HasSubstr("Unable to complete SSL connection"));
        }
    }
    // Only the two trusted tries reached the server.
    EXPECT_EQ(server_->log().Entries().size(), 2u);
}

TEST_F(WebRequestTlsTest, CertificateHandlerSeesTheServerCertificateOnEveryRequest) {
    WebRequestSettings::Get().SetCaFile(kTls + "/ca.pem");
    int calls = 0;
    std::string subject;
    for (int i = 0; i < 2; ++i) {
        auto r = WebRequest::Get(url_);
        r->SetCertificateHandler(std::make_unique<RecordingHandler>(true, &calls, &subject));
        ASSERT_TRUE(RunToEnd(*r));
        EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    }
    EXPECT_EQ(calls, 2);  // also on the reused connection
    EXPECT_THAT(subject, HasSubstr("CN=127.0.0.1"));
}

// The certificate passes verification here and only the handler says no. The empty server log
// shows that the POST never arrived, body included.
TEST_F(WebRequestTlsTest, CertificateHandlerCanRejectBeforeAnythingIsSent) {
    WebRequestSettings::Get().SetCaFile(kTls + "/ca.pem");
    int calls = 0;
    std::string subject;
    auto r = WebRequest::Post(server_->baseUrl() + "/__echo", "secret body");
    r->SetCertificateHandler(std::make_unique<RecordingHandler>(false, &calls, &subject));
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_THAT(r->error(), HasSubstr("Unable to complete SSL connection"));
    EXPECT_TRUE(server_->log().Entries().empty());
}

// The handler would accept, but verification against the wrong CA fails first, so it is not even
// asked: calls stays 0.
TEST_F(WebRequestTlsTest, CertificateHandlerCannotOverrideFailedVerification) {
    WebRequestSettings::Get().SetCaFile(kTls + "/other-ca.pem");
    int calls = 0;
    std::string subject;
    auto r = WebRequest::Get(url_);
    r->SetCertificateHandler(std::make_unique<RecordingHandler>(true, &calls, &subject));
    ASSERT_TRUE(RunToEnd(*r));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(calls, 0);
}

TEST(WebRequestSettingsTest, CaFileComesFromTheEnvironment) {
    // The default style only forks, so the child would inherit settings that an earlier test had
    // already created.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so the settings are created after the variable is set.
    EXPECT_EXIT(
        {
            ::setenv("CORVINA_CA_FILE", "/test/ca.pem", 1);
            std::exit(WebRequestSettings::Get().caFile() == "/test/ca.pem" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
