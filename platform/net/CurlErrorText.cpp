/*
 * Turns libcurl result codes into short messages for people and logs. CurlErrorText picks a base
 * sentence by code, asks IsTlsError about the codes its own switch does not name, and then adds
 * libcurl's detail in brackets. Neither function keeps any state.
 */
#include "platform/net/CurlErrorText.h"

#include <curl/curl.h>

namespace engine {

// A code missing from this list counts as not TLS, so CurlErrorText reports it as "Unknown network
// error" unless its own switch names it.
bool IsTlsError(int code) {
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
        return true;
    default:
        return false;
    }
}

std::string CurlErrorText(int code, const std::string& detail) {
    // Returns before the detail is looked at, so nothing can be appended to this text.
    if (code == CURLE_OPERATION_TIMEDOUT) return "Request timeout";
    const char* base = nullptr;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: base = "Cannot resolve destination host"; break;
    case CURLE_COULDNT_CONNECT: base = "Cannot connect to destination host"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: base = "Unsupported protocol"; break;
    case CURLE_URL_MALFORMAT: base = "Malformed URL"; break;
    case CURLE_TOO_MANY_REDIRECTS: base = "Redirect limit exceeded"; break;
    case CURLE_SEND_ERROR: base = "Failed to send data"; break;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: base = "Failed to receive data"; break;
    case CURLE_OUT_OF_MEMORY: base = "Out of memory"; break;
    default: base = IsTlsError(code) ? "Unable to complete SSL connection" : "Unknown network error"; break;
    }
    // The default case sets base too, so it is never null here. CURLE_COULDNT_CONNECT with the
    // detail "refused" gives "Cannot connect to destination host (refused)".
    std::string text = base;
    // The detail helps a reader of the log, but must not make a non-time-out look like one.
    if (!detail.empty() && detail.find("timeout") == std::string::npos) text += " (" + detail + ")";
    return text;
}

}  // namespace engine
