#pragma once
#include "tools/corvina-content-server/Router.h"

namespace contentserver {

// "/__echo" (any method): a JSON object with the request's "method", "path",
// "query", "headers" and its body as "body_hex" with "body_size".
// "/__redirect?to=/path[&status=302]": a redirect to a path on this server.
void AddTestRoutes(Router& router);

}  // namespace contentserver
