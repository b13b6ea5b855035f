#pragma once
#include <httplib.h>

#include <memory>
#include <string>

#include "tools/corvina-content-server/Body.h"

namespace contentserver {

// What a route answers; the server turns it into the HTTP reply (ranges, HEAD, faults).
struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    httplib::Headers headers;           // extra reply headers (Location, ...)
    std::shared_ptr<const Body> body;   // null: empty body
    bool rangeable = false;             // honours "Range" (files do)

    // Sets a text body with a content type.
    void SetText(int code, std::string text, std::string type = "text/plain");
};

}  // namespace contentserver
