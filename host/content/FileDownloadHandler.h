#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvina { class RequestHandler; }

namespace lua { class Registry; class Function; }

// One group of files asked for together: its byte progress and its completion
// callback, which runs once, after the last file of the group is in the cache.
// Main thread. (Global namespace: the Lua game reaches it as FileDownloadHandler.)
class FileDownloadHandler {
public:
    // A group with no files: finished and completed at once; records nothing.
    FileDownloadHandler() = default;
    // Enters each distinct name with its size (sizes[i] for names[i]; a repeated name
    // is ignored) and records finishCallback (may be empty).
    FileDownloadHandler(const std::vector<std::string>& fileNames, const std::vector<int32_t>& sizeArray,
                        std::function<void()> finishCallback);
    FileDownloadHandler(const FileDownloadHandler&) = delete;
    FileDownloadHandler& operator=(const FileDownloadHandler&) = delete;

    // Sum of the sizes of the group's distinct files.
    int32_t TotalSize() const { return _totalSize; }
    // Bytes downloaded so far: finished files plus the running downloads' progress.
    int32_t DownloadedSize() const;
    // Every file of the group downloaded.
    bool HasFinished() const { return _unfinishedFileDict.empty(); }
    // Every file downloaded and moved into the cache, and the completion callback has run.
    bool HasCompleted() const { return HasFinished() && _completed; }
    // Why a file of the group cannot be downloaded (the group then never completes);
    // absent while nothing failed.
    const std::optional<std::string>& Error() const { return _error; }

    // The queue's side:
    // Registers the running download of one of the group's unfinished files.
    void StartDownloadFile(const std::string& fileName, const std::shared_ptr<Corvina::RequestHandler>& handler);
    // Records that one of the group's files cannot be downloaded (the first error stays).
    void FailDownloadFile(const std::string& error) {
        if (!_error) _error = error;
    }
    // Marks an unfinished file downloaded (its size counts, its move is pending).
    void FinishDownloadFile(const std::string& fileName);
    // Records that fileName is in the cache; when nothing is left to download or
    // move, runs the completion callback (errors logged) and answers true.
    bool TryCallFinishFunc(const std::string& fileName);
    // The listed size of an unfinished file of the group, or -1 (with the warning
    // "<name> is not in the dict") when the group has no such unfinished file.
    int32_t GetFileNeededSize(const std::string& fileName) const;
    // True when fileName is one of the group's files not yet downloaded.
    bool HasUnfinished(const std::string& fileName) const { return _unfinishedFileDict.count(fileName) != 0; }
    bool Contains(const std::string& fileName) const {
        return HasUnfinished(fileName) || _finishedFileDict.count(fileName) != 0;
    }

private:
    std::function<void()> _finishCallback;                        // may be empty
    std::map<std::string, int32_t> _finishedFileDict;             // downloaded files -> size
    std::map<std::string, int32_t> _unfinishedFileDict;           // files not yet downloaded -> size
    std::map<std::string, bool> _finishedFileMoveDict;            // downloaded file -> in the cache yet
    std::map<std::string, std::shared_ptr<Corvina::RequestHandler>> _downloadingFileDict;  // running downloads
    int32_t _totalSize = 0;
    int32_t _totalFileCount = 0;
    int32_t _finishedFileSize = 0;
    std::optional<std::string> _error;  // a file that cannot be downloaded
    bool _completed = true;  // the completion callback has run (or there is nothing to wait for)
};

namespace Corvina {
// FileDownloadHandler (and the RequestHandlers it registers) in Lua.
void ExposeFileDownloadHandler(lua::Registry& r);
// Host callbacks made from Lua functions: each call first checks that the
// function's environment is still the live one, so nothing reaches an environment
// that a soft restart replaced. An invalid function gives an empty callback.
std::function<void()> FinishFromLua(const lua::Function& f);
std::function<void(const std::string&, const std::string&)> ReadyFromLua(const lua::Function& f);
}  // namespace Corvina
