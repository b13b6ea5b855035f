/*
 * Answers GET and HEAD requests from files under a root folder. The handler resolves the request
 * path, opens the first regular file it finds and fills in the reply; it marks the body as
 * rangeable and leaves the ranges themselves to later code.
 */
#include "tools/corvina-content-server/FileRoutes.h"

#include "tools/corvina-content-server/SafePath.h"

namespace contentserver {
namespace fs = std::filesystem;

// The comparison is case-sensitive, so ".PNG" gets the general binary type.
std::string ContentTypeFor(const fs::path& file) {
    std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".txt" || ext == ".lua") return "text/plain; charset=utf-8";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

Router::Handler MakeFileHandler(fs::path root) {
    return [root = std::move(root)](const httplib::Request& req, Reply& reply) {
        if (req.method != "GET" && req.method != "HEAD") {
            reply.SetText(405, "method not allowed\n");
            return;
        }
        // The exact name goes first, so a file "a" hides "a.json".
        for (const char* suffix : {"", ".json"}) {
            std::optional<fs::path> file = ResolveUnder(root, req.path + suffix);
            if (!file) {
                reply.SetText(403, "forbidden\n");
                return;
            }
            std::error_code ec;
            // A folder or a missing file moves on to the next suffix; the error_code keeps a
            // failed lookup from throwing.
            if (!fs::is_regular_file(*file, ec)) continue;
            std::shared_ptr<const Body> body = OpenFileBody(*file);
            if (!body) {
                reply.SetText(500, "cannot read file\n");
                return;
            }
            reply.status = 200;
            reply.contentType = ContentTypeFor(*file);
            reply.body = std::move(body);
            reply.rangeable = true;
            return;
        }
        reply.SetText(404, "not found\n");
    };
}

}  // namespace contentserver
