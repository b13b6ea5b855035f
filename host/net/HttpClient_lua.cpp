/*
 * Publishes the HTTP client to Lua under Corvina.NetworkEx. A script takes the shared client from
 * HttpClient.Me, queues with Request and gets an HttpResponse in its callback. The enum numbers
 * are written out by hand here, so those of HttpMethod have to be kept equal to the C++ enum.
 */
#include "host/net/HttpClient.h"
#include "host/net/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeHttpClient(lua::Registry& r) {
    using namespace NetworkEx;
    r.Enum("Corvina.NetworkEx.HttpMethod",
           {{"Get", 0}, {"Post", 1}, {"Head", 2}, {"Put", 3}, {"Delete", 4}});
    r.Enum("Corvina.NetworkEx.RequestCode", {{"Success", 0}, {"Timeout", 1}, {"NetworkErr", 2}, {"ServerErr", 3}});
    r.Class<HttpResponse>("Corvina.NetworkEx.HttpResponse")
        .Field("RequestId", &HttpResponse::RequestId)
        .Field("Code", &HttpResponse::Code)
        .Field("Response", &HttpResponse::Response)
        .Field("Bytes", &HttpResponse::Bytes);
    r.Class<HttpRequest>("Corvina.NetworkEx.HttpRequest")
        .Field("MaxTryAcount", &HttpRequest::MaxTryAcount)
        .Field("RequestId", &HttpRequest::RequestId)
        .Field("Method", &HttpRequest::Method)
        .Field("Url", &HttpRequest::Url)
        .Field("Headers", &HttpRequest::Headers)
        .Field("Bodies", &HttpRequest::Bodies)
        .Field("Timeout", &HttpRequest::Timeout)
        .Field("CustomParam", &HttpRequest::CustomParam)
        .Field("code", &HttpRequest::code)
        .Field("tryCount", &HttpRequest::tryCount);
    // The defaults stand for the last four parameters of Request: no headers, no bodies, 5 seconds
    // and 2 tries, the same as in the C++ declaration.
    r.Class<HttpClient>("Corvina.NetworkEx.HttpClient")
        .Static("Me", &HttpClient::Me)
        .Method("Request", &HttpClient::Request, lua::Defaults{lua::nil, lua::nil, 5, 2})
        .Method("Reset", &HttpClient::Reset);
}

}  // namespace Corvina
