/*
 * Turns a route's reply into status, headers and a streamed body. The range is settled first, as a
 * start and a length within the body; a content provider then reads that slice in chunks and
 * applies the plan's stall, cut and garbage faults. The provider runs after Respond has returned,
 * so it holds its own copies of the plan and the body pointer.
 */
#include "tools/corvina-content-server/Responder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "tools/corvina-content-server/ByteRange.h"

namespace contentserver {
namespace {

constexpr size_t kChunk = 256 * 1024;

}  // namespace

void Respond(const httplib::Request& req, const Reply& reply, const FaultPlan& plan,
             StopSignal& stop, httplib::Response& res) {
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    std::shared_ptr<const Body> body = reply.body ? reply.body : MakeStringBody("");
    uint64_t size = body->size();
    uint64_t first = 0;
    uint64_t length = size;

    if (reply.rangeable) {
        res.set_header("Accept-Ranges", "bytes");
        // A range result that is neither satisfiable nor unsatisfiable falls through to the full
        // body with status 200.
        if (reply.status == 200 && !plan.ignoreRange && req.has_header("Range")) {
            RangeRequest r = ParseRange(req.get_header_value("Range"), size);
            if (r.kind == RangeKind::Unsatisfiable) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                res.set_content("range not satisfiable\n", "text/plain");
                return;
            }
            if (r.kind == RangeKind::Satisfiable) {
                res.status = 206;
                first = r.range.first;
                length = r.range.length();
                res.set_header("Content-Range", "bytes " + std::to_string(r.range.first) + "-" +
                                                    std::to_string(r.range.last) + "/" +
                                                    std::to_string(size));
            }
        }
    }
    // An empty body has no provider, so the plan's body faults do not apply to it.
    if (length == 0) {
        res.set_content("", reply.contentType);
        return;
    }

    auto buffer = std::make_shared<std::vector<char>>(std::min<uint64_t>(kChunk, length));
    // Captured as a bare pointer: the signal must outlive the sending of the response.
    StopSignal* stopPtr = &stop;
    // offset counts the bytes of this reply's body already sent.
    res.set_content_provider(
        length, reply.contentType,
        [body, first, plan, buffer, stopPtr](size_t offset, size_t remaining, httplib::DataSink& sink) {
            if (plan.stall && offset >= plan.stallAfter) {
                stopPtr->WaitFor(plan.stallMs);
                return false;  // drops the connection
            }
            if (plan.cut && offset >= plan.cutAfter) return false;
            uint64_t n = std::min<uint64_t>(remaining, buffer->size());
            // Chunks end exactly at the fault point. With cutAfter 300000 and a longer body, the
            // calls send 262144 and then 37856 bytes, and the next one drops the connection.
            if (plan.stall) n = std::min<uint64_t>(n, plan.stallAfter - offset);
            if (plan.cut) n = std::min<uint64_t>(n, plan.cutAfter - offset);
            // Fault offsets count from the start of the slice, whereas the read position is
            // relative to the whole body.
            int64_t got = body->Read(first + offset, buffer->data(), n);
            if (got <= 0) return false;
            if (plan.garbage)
                for (int64_t i = 0; i < got; ++i) (*buffer)[i] = static_cast<char>(~(*buffer)[i]);
            return sink.write(buffer->data(), static_cast<size_t>(got));
        });
}

}  // namespace contentserver
