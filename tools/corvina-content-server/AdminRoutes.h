#pragma once
#include "tools/corvina-content-server/FaultTable.h"
#include "tools/corvina-content-server/RequestLog.h"
#include "tools/corvina-content-server/Router.h"

namespace contentserver {

// "POST /__faults" adds faults (a JSON object or array), "DELETE /__faults" clears
// them; "GET /__log" returns the request log as JSON, "DELETE /__log" clears it.
// These routes are neither logged nor subject to faults.
void AddAdminRoutes(Router& router, FaultTable& faults, RequestLog& log);

}  // namespace contentserver
