/*
 * Connects download groups to Lua in both directions: ExposeFileDownloadHandler publishes the
 * group and request classes, while FinishFromLua and ReadyFromLua wrap Lua functions as host
 * callbacks. A group made by Lua's New gets its finish function wrapped the same way, so the group
 * itself deals with an ordinary std::function.
 */
#include "host/content/FileDownloadHandler.h"
#include "host/content/RequestHandler.h"
#include "platform/lua/Registry.h"

namespace Corvina {

std::function<void()> FinishFromLua(const lua::Function& f) {
    if (!f.valid()) return {};
    // The function is held by value and tested again at call time, since it can become invalid
    // after wrapping; the call is then skipped.
    return [f] {
        if (f.valid()) f.Call();
    };
}

std::function<void(const std::string&, const std::string&)> ReadyFromLua(const lua::Function& f) {
    if (!f.valid()) return {};
    return [f](const std::string& downloaded, const std::string& cached) {
        if (f.valid()) f.Call(downloaded, cached);
    };
}

void ExposeFileDownloadHandler(lua::Registry& r) {
    // This binding gives Lua read access to the fields and no way to construct a handler.
    r.Class<RequestHandler>("Corvina.RequestHandler")
        .ReadOnlyField("fileName", &RequestHandler::fileName)
        .ReadOnlyField("errorCount", &RequestHandler::errorCount)
        .ReadOnlyField("requestDisposed", &RequestHandler::requestDisposed)
        .ReadOnlyField("isDone", &RequestHandler::isDone)
        .ReadOnlyField("initialSize", &RequestHandler::initialSize);
    r.Class<FileDownloadHandler>("FileDownloadHandler")
        .Static("New",
                [](std::vector<std::string> names, std::vector<int32_t> sizes, lua::Function finish) {
                    // An invalid finish function becomes an empty callback, and the group still
                    // completes without one.
                    return std::make_shared<FileDownloadHandler>(names, sizes, FinishFromLua(finish));
                })
        .Property("TotalSize", &FileDownloadHandler::TotalSize)
        .Property("DownloadedSize", &FileDownloadHandler::DownloadedSize)
        .Method("HasFinished", &FileDownloadHandler::HasFinished)
        .Method("HasCompleted", &FileDownloadHandler::HasCompleted)
        .Property("Error", [](FileDownloadHandler& g) { return g.Error(); })
        .Method("StartDownloadFile", &FileDownloadHandler::StartDownloadFile)
        .Method("FinishDownloadFile", &FileDownloadHandler::FinishDownloadFile)
        .Method("TryCallFinishFunc", &FileDownloadHandler::TryCallFinishFunc)
        .Method("GetFileNeededSize", &FileDownloadHandler::GetFileNeededSize);
}

}  // namespace Corvina
