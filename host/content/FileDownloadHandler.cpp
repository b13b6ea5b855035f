/*
 * Tracks a group of files through two stages, downloaded and then moved into the cache, and runs a
 * callback once the whole group has passed both. A name starts in the unfinished map, may gain a
 * running request through StartDownloadFile, and passes to the finished map in FinishDownloadFile;
 * TryCallFinishFunc then confirms its move. DownloadedSize adds live request progress to the sizes
 * of finished files.
 */
#include "host/content/FileDownloadHandler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/content/RequestHandler.h"
#include "host/util/LogUtil.h"

using Corvina::LogUtil;

FileDownloadHandler::FileDownloadHandler(const std::vector<std::string>& fileNames, const std::vector<int32_t>& sizeArray,
                                         std::function<void()> finishCallback) {
    if (fileNames.empty()) return;
    _finishCallback = std::move(finishCallback);
    for (size_t i = 0; i < fileNames.size(); ++i) {
        int32_t size = i < sizeArray.size() ? sizeArray[i] : 0;
        // A repeated name keeps its first size and adds nothing to the totals.
        if (!_unfinishedFileDict.emplace(fileNames[i], size).second) continue;
        _totalSize += size;
        ++_totalFileCount;
    }
    _completed = false;
}

int32_t FileDownloadHandler::DownloadedSize() const {
    int64_t total = _finishedFileSize;
    for (const auto& [name, h] : _downloadingFileDict) {
        auto it = _unfinishedFileDict.find(name);
        int32_t listed = it != _unfinishedFileDict.end() ? it->second : 0;
        if (!h->requestDisposed) {
            // A server that ignored "Range" restarted the file: its bytes count from 0.
            int32_t base = h->request && h->request->responseCode() == 200 ? 0 : h->initialSize;
            double p = std::clamp(h->Progress(), 0.0, 1.0);
            // Progress covers the part still missing when the try began: with 1000 listed and 400
            // on disk, 0.5 gives 400 + 300 = 700, while a restarted file gives 500.
            double v = base + std::nearbyint(p * (static_cast<double>(listed) - base));
            total += v < 0 ? 0 : static_cast<int64_t>(v);
        } else if (h->isDone) {
            // Received but not yet passed to FinishDownloadFile, which erases this entry, so the
            // size is not counted twice.
            total += listed;
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void FileDownloadHandler::StartDownloadFile(const std::string& fileName,
                                            const std::shared_ptr<Corvina::RequestHandler>& handler) {
    if (HasUnfinished(fileName)) _downloadingFileDict[fileName] = handler;
}

void FileDownloadHandler::FinishDownloadFile(const std::string& fileName) {
    auto it = _unfinishedFileDict.find(fileName);
    if (it == _unfinishedFileDict.end()) return;
    _finishedFileSize += it->second;
    _finishedFileDict[fileName] = it->second;
    _unfinishedFileDict.erase(it);
    _finishedFileMoveDict[fileName] = false;
    _downloadingFileDict.erase(fileName);
}

bool FileDownloadHandler::TryCallFinishFunc(const std::string& fileName) {
    if (_completed) return true;  // the callback runs once
    _finishedFileMoveDict[fileName] = true;
    if (!_unfinishedFileDict.empty()) return false;
    for (const auto& [name, moved] : _finishedFileMoveDict)
        if (!moved) return false;
    _finishedFileMoveDict.clear();
    // Set before the callback runs, so a nested call returns true instead of running it again.
    _completed = true;
    if (_finishCallback) {
        // The copy stays alive even if the callback destroys this group; no member is touched
        // afterwards.
        auto callback = _finishCallback;
        try {
            callback();
        } catch (const std::exception& e) {
            LogUtil::Error(e.what());
        }
    }
    return true;
}

int32_t FileDownloadHandler::GetFileNeededSize(const std::string& fileName) const {
    auto it = _unfinishedFileDict.find(fileName);
    if (it != _unfinishedFileDict.end()) return it->second;
    LogUtil::Warn(fileName + " is not in the dict");
    return -1;
}
