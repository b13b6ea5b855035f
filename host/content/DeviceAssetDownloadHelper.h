#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/content/FileDownloadHandler.h"
#include "host/content/RequestHandler.h"
#include "host/content/WaitFileInfo.h"
#include "platform/core/Routine.h"

namespace lua { class Registry; }

namespace Corvina {

// The download queue: brings the files named by the content version's file lists
// from the current CDN link into the content cache. Each file is streamed into a
// partial file in the temporary folder (resumed with "Range"), checked against the
// file list's size and MD5, then recompressed to the runtime form (asset bundles)
// or moved (other files) into the cache. Failed tries are counted against the CDN
// link and repeated after 3 s of real time, without limit. Callers ask for groups
// of files and get a FileDownloadHandler. Main thread; one routine on the global
// routine host steps it once per frame.
class DeviceAssetDownloadHelper {
public:
    static inline int MaxRequestCount = 3;   // downloads running at once
    static inline int DefaultTimeout = 30;   // seconds without any body byte before a try fails
    static inline int MaxRetryCount = 20;    // kept for the Lua game; tries never stop

    // Reads the file lists from the cache folder and starts the queue routine.
    // Throws std::runtime_error when a list is missing or malformed.
    DeviceAssetDownloadHelper();
    DeviceAssetDownloadHelper(const DeviceAssetDownloadHelper&) = delete;
    DeviceAssetDownloadHelper& operator=(const DeviceAssetDownloadHelper&) = delete;
    ~DeviceAssetDownloadHelper();

    // Queues the files of a group and returns its tracker. Throws
    // std::invalid_argument when a name is unsafe or not in the file lists.
    // abReadyCallBack hears about each asset bundle of the group once it is in place.
    std::shared_ptr<FileDownloadHandler> DownloadFiles(const std::vector<std::string>& fileNames,
                                                       std::function<void()> finishCallback,
                                                       ABReadyCallBack abReadyCallBack);
    // Stops the queue routine and releases the running requests and their partial files.
    void Clear();
    // Removes the ready callback of every running download and drops the waiting files.
    void ClearAllCallbacks();

    // The remote file name ("name_md5") of a listed file, or "" when unknown.
    std::string RemoteFileName(const std::string& fileName) const;
    // True when name may be used as a file name in the cache: not empty, no '/',
    // '\\', "..", NUL, and not an absolute path.
    static bool IsSafeFileName(const std::string& name);

    // Observers (tests, diagnostics).
    size_t RunningCount() const { return _requestHandlerList.size(); }
    size_t WaitingCount() const { return _waitedFileQueue.size(); }
    bool IsDownloading(const std::string& fileName) const { return _downloadingFileSet.count(fileName) != 0; }

private:
    enum class PartialState { Incomplete, Complete, Corrupt };

    void ReadFileList(const std::string& path);
    engine::Routine CrUpdateDownload();
    bool TryCheckDownload();
    void TryCheckProcess();
    std::unique_ptr<engine::WebRequest> MakeRequest(const std::string& fileName) const;
    void MakeFileStream(RequestHandler& h);
    int32_t NeededSize(const std::string& fileName) const;
    PartialState CheckPartial(RequestHandler& h, std::string& md5);
    void TryToFinishRequest(RequestHandler& h);
    // A partial that holds the whole file: end its request and move it into the cache.
    void FinishComplete(const std::shared_ptr<RequestHandler>& h, const std::string& md5);
    void RetryRequest(const std::shared_ptr<RequestHandler>& h, const std::string& why);
    void TryFileMove(const std::shared_ptr<RequestHandler>& h, const std::string& md5);
    bool MoveIntoCache(const std::string& fileName);
    void DoAfterFileMove(const std::string& fileName);
    void RequeueMove(const std::string& fileName, ABReadyCallBack cb);
    // Gives up on a file that cannot be downloaded: its groups get the error.
    void FailFile(const std::string& fileName, const std::string& error);
    void RetireHandler(const std::shared_ptr<RequestHandler>& h);
    std::string PartialPath(const std::string& fileName) const;
    std::string CachePath(const std::string& fileName) const;

    std::list<std::shared_ptr<RequestHandler>> _requestHandlerList;   // running, in start order
    std::deque<WaitFileInfo> _waitedFileQueue;                         // asked for, not started
    std::set<std::string> _downloadingFileSet;                         // waiting, running or being moved
    std::vector<std::shared_ptr<FileDownloadHandler>> _downloadHandlerList;     // groups with files to download
    std::vector<std::shared_ptr<FileDownloadHandler>> _downloadedForMovingList;  // groups waiting for moves
    std::map<std::string, std::string> _downloadFileMap;               // name -> remote name
    std::map<std::string, std::string> _downloadFileMd5;               // name -> MD5 from the file list
    std::map<std::string, int32_t> _downloadFileSizeDict;              // name -> size
    std::set<std::string> _movingFileSet;                              // downloaded, move in progress
    engine::RoutineHandle _downloadCo;
    std::string _tempPath;                                             // partial files
    std::string _cachePath;                                            // finished files
    std::shared_ptr<bool> _alive;                                      // false once cleared (pending moves see it)
};

// Corvina.DeviceAssetDownloadHelper in Lua.
void ExposeDeviceAssetDownloadHelper(lua::Registry& r);

}  // namespace Corvina
