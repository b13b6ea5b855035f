#pragma once
#include <httplib.h>

#include "tools/corvina-content-server/FaultTable.h"
#include "tools/corvina-content-server/Reply.h"
#include "tools/corvina-content-server/StopSignal.h"

namespace contentserver {

// Writes a route's reply into the HTTP response: the "Range" of a rangeable reply
// (206 with "Content-Range", 416 past the end), and the body faults of the plan.
// The body is streamed, so large files never sit in memory.
void Respond(const httplib::Request& req, const Reply& reply, const FaultPlan& plan,
             StopSignal& stop, httplib::Response& res);

}  // namespace contentserver
