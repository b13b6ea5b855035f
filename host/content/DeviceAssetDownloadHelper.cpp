/*
 * Steps a file through waiting, running and moving, at most one new start per frame. The routine
 * calls TryCheckDownload to take the head of the queue, then TryCheckProcess to settle one
 * finished request. Both rely on CheckPartial, which decides from the bytes on disk, not from the
 * HTTP status, whether a file is done, must go on or must start over. A done file passes through
 * TryToFinishRequest and TryFileMove to DoAfterFileMove, while its groups pass from
 * _downloadHandlerList to _downloadedForMovingList. The shared _alive flag guards work that can
 * outlive the object, so it must be checked before members are touched.
 */
#include "host/content/DeviceAssetDownloadHelper.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "host/content/PartialFileDownloadHandler.h"
#include "host/net/LinkManager.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/DiskUtil.h"
#include "host/util/FileUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/SecurityUtil.h"
#include "host/util/StringFormat.h"
#include "platform/assets/AssetBundleRecompress.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonParse.h"

namespace Corvina {

namespace fs = std::filesystem;

namespace {

// The order matters: ReadFileList keeps the first entry of a name, so on a duplicate the inner
// game's list beats the other two.
constexpr const char* kFileLists[] = {"innergame_file_list.json", "outergame_file_list.json",
                                      "externalnews_file_list.json"};
// {0} is the current link and {1} the encoded remote name. A file "a b" listed with digest "m"
// ends the URL in "a%20b_m".
constexpr const char* kRemoteUrlFormat = "{0}/zzz_assetbundle/package2023/{1}";

// Upper-case digits are refused, so pass the digest through LowerAscii first, as ReadFileList
// does.
bool IsLowerHexMd5(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Percent-encodes everything but unreserved characters, so a name can't change the URL's shape.
std::string UrlEncodeSegment(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15. A signed char of 0x80
    // or more would give a negative index into hex.
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first, then low half: a space (0x20) becomes "%20" and '/' (0x2F) becomes
            // "%2F".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// A missing or unreadable file counts as length 0, the same as an empty one, so callers then treat
// it as nothing downloaded yet.
int64_t FileLength(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

// Calls both callbacks; an error in one is logged and does not stop the other.
ABReadyCallBack Chain(ABReadyCallBack a, ABReadyCallBack b) {
    // With one side empty the other is returned unwrapped, so an error it throws reaches the
    // caller instead of being logged here. With both empty the result is empty too and must be
    // tested before a call.
    if (!a) return b;
    if (!b) return a;
    return [a, b](const std::string& x, const std::string& y) {
        for (const auto* f : {&a, &b}) {
            try {
                (*f)(x, y);
            } catch (const std::exception& e) {
                LogUtil::Error(e.what());
            }
        }
    };
}

// Temporary files of an interrupted recompression or write (see BundleWriter's names).
void RemoveStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    // increment(ec) sets ec afresh, so a file that can't be removed doesn't end the walk. Only a
    // failure to open or advance the directory does.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string n = it->path().filename().string();
        // Both marks are needed: "x.partial-1.tmp" goes, while a resumable download, stored under
        // the plain file name, stays unless its own name has both marks.
        if (n.find(".partial-") != std::string::npos && n.size() > 4 && n.ends_with(".tmp")) fs::remove(it->path(), ec);
    }
}

}  // namespace

DeviceAssetDownloadHelper::DeviceAssetDownloadHelper()
    : _tempPath(AppSetting::GameTempCachePath()), _cachePath(AppSetting::GameCachePath()),
      _alive(std::make_shared<bool>(true)) {
    // Reading comes first because it may throw. The destructor doesn't run for a half-built
    // object, so nothing that needs Clear may be started before this point.
    for (const char* list : kFileLists) ReadFileList(_cachePath + "/" + list);
    std::error_code ec;
    fs::create_directories(_tempPath, ec);
    RemoveStaleTemporaries(_tempPath);
    RemoveStaleTemporaries(_cachePath);
    engine::RemoveStaleAtomicTemporaries(_cachePath);
    // Started last, since the routine uses the maps, the folders and _alive.
    _downloadCo = CoroutineUtil::StartCoroutine(CrUpdateDownload());
}

DeviceAssetDownloadHelper::~DeviceAssetDownloadHelper() { Clear(); }

bool DeviceAssetDownloadHelper::IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    // The explicit length 3 keeps the NUL in the search set. Without it the string would end at
    // the NUL, and a name with an embedded NUL would pass.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    // The colon test refuses drive forms such as "C:x" on platforms where the path type doesn't
    // see them as absolute.
    return !fs::path(name).is_absolute() && !(name.size() >= 2 && name[1] == ':');
}

// Bad structure throws and so stops construction, an unsafe name is skipped with a log line, and a
// bad digest is logged but still listed. That last file can be asked for and then fails in
// TryCheckDownload.
void DeviceAssetDownloadHelper::ReadFileList(const std::string& path) {
    std::string text;
    if (!engine::ReadWholeFile(path, text)) throw std::runtime_error("file list missing: " + path);
    rapidjson::Document doc;
    const std::string jsonError = engine::ParseJson(text, doc);
    if (!jsonError.empty() || !doc.IsArray()) throw std::runtime_error("file list is not a JSON array: " + path + engine::JsonReason(jsonError));
    for (const auto& v : doc.GetArray()) {
        if (!v.IsString()) throw std::runtime_error("file list entry is not a string: " + path);
        // The view is built with the stored length, so a NUL inside the entry survives to be
        // caught by IsSafeFileName. It points into doc and is valid only while doc lives.
        std::string_view entry(v.GetString(), v.GetStringLength());
        size_t a = entry.find('|');
        // When the first bar is missing, b becomes npos as well, so the test below covers no bar
        // and one bar alike. A third bar is refused too.
        size_t b = a == std::string_view::npos ? a : entry.find('|', a + 1);
        if (b == std::string_view::npos || entry.find('|', b + 1) != std::string_view::npos)
            throw std::runtime_error("file list entry is not \"name|md5|size\": " + std::string(entry));
        std::string name(entry.substr(0, a));
        std::string md5(entry.substr(a + 1, b - a - 1));
        std::string_view sizeText = entry.substr(b + 1);
        int32_t size = -1;
        auto [end, err] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        // The whole text must be one number: "12x" stops early, an empty text and "3000000000"
        // give an error, and "-1" is caught by the sign test.
        if (err != std::errc() || end != sizeText.data() + sizeText.size() || size < 0)
            throw std::runtime_error("file list entry has a bad size: " + std::string(entry));
        if (!IsSafeFileName(name)) {
            LogUtil::Error("file list entry refused, unsafe file name: " + name);
            continue;
        }
        if (_downloadFileMap.count(name)) continue;  // the first list wins
        // The remote name keeps the digest as listed; digests compare in lower case.
        _downloadFileMap[name] = name + "_" + md5;
        // For a digest listed as "AB..." the remote name keeps "AB...", while this map holds
        // "ab...", the form that CheckPartial compares.
        _downloadFileMd5[name] = LowerAscii(md5);
        _downloadFileSizeDict[name] = size;
        if (!IsLowerHexMd5(_downloadFileMd5[name]))
            LogUtil::Error("file list entry has a bad md5, it cannot be downloaded: " + std::string(entry));
    }
}

std::string DeviceAssetDownloadHelper::RemoteFileName(const std::string& fileName) const {
    auto it = _downloadFileMap.find(fileName);
    return it == _downloadFileMap.end() ? "" : it->second;
}

std::string DeviceAssetDownloadHelper::PartialPath(const std::string& fileName) const { return _tempPath + "/" + fileName; }
std::string DeviceAssetDownloadHelper::CachePath(const std::string& fileName) const { return _cachePath + "/" + fileName; }

engine::Routine DeviceAssetDownloadHelper::CrUpdateDownload() {
    // The routine's own copy of the flag lets it see a Clear, and stop, without reading a member
    // first.
    std::shared_ptr<bool> alive = _alive;
    for (;;) {
        if (!*alive) co_return;
        bool startedComplete = false;
        try {
            // If this throws, startedComplete stays false, so the running requests are still
            // served in the same frame and the queue goes on in the next.
            startedComplete = TryCheckDownload();
        } catch (const std::exception& e) {
            LogUtil::Error(std::string("crUpdateDownload: ") + e.what());
        }
        // _alive is read again because a callback run inside TryCheckDownload may have called
        // Clear.
        if (!startedComplete && *alive) {
            try {
                TryCheckProcess();
            } catch (const std::exception& e) {
                LogUtil::Error(std::string("crUpdateDownload: ") + e.what());
            }
        }
        co_await engine::NextFrame{};
    }
}

std::unique_ptr<engine::WebRequest> DeviceAssetDownloadHelper::MakeRequest(const std::string& fileName) const {
    auto r = engine::WebRequest::Get(Format(kRemoteUrlFormat, LinkManager::Me().GetCurrentLink(),
                                            UrlEncodeSegment(RemoteFileName(fileName))));
    // A slow but moving transfer may take as long as it needs; one that stops fails.
    r->SetTimeout(0);
    // DefaultTimeout is read here, so a changed value applies to requests made afterwards, retries
    // included.
    r->SetStallLimit(1, DefaultTimeout);
    return r;
}

// Call it after MakeRequest and before StartRequest: it sets the header and the download handler
// on a fresh request. Whenever the partial file is removed it must run again with a new request,
// because both hold the old length.
void DeviceAssetDownloadHelper::MakeFileStream(RequestHandler& h) {
    std::error_code ec;
    fs::create_directories(_tempPath, ec);
    // There is no O_TRUNC, so bytes from an earlier try are kept for resuming.
    int fd = ::open(h.fs.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    else LogUtil::Error("cannot open partial file " + h.fs + ": " + std::strerror(errno));
    int64_t length = FileLength(h.fs);
    // A partial of 100 bytes (offsets 0 to 99) asks for "bytes=100-". An empty one sends no Range
    // header and so asks for the whole file.
    if (length > 0) h.request->SetRequestHeader("Range", "bytes=" + std::to_string(length) + "-");
    h.request->SetDownloadHandler(std::make_unique<PartialFileDownloadHandler>(h.fs, static_cast<uint64_t>(length)));
    // The clamp keeps an oversized partial from wrapping to a negative number in the 32-bit field.
    h.initialSize = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}

// The first group that still has the file unfinished gives the answer. Without such a group the
// result is INT32_MAX, which CheckPartial takes as incomplete for any shorter partial.
int32_t DeviceAssetDownloadHelper::NeededSize(const std::string& fileName) const {
    for (const auto& g : _downloadHandlerList) {
        if (g->HasUnfinished(fileName)) return g->GetFileNeededSize(fileName);
        LogUtil::Warn(fileName + " is not in the dict");
    }
    return INT32_MAX;
}

// With 100 bytes both needed and listed, 60 on disk is Incomplete and is kept, 100 with the right
// digest is Complete, and 130 is Corrupt and deleted. For Complete, md5 holds the digest of the
// file, which is later handed to the ready callback. A listed size of 0 isn't below the need, so
// an empty file is judged by its digest at once.
DeviceAssetDownloadHelper::PartialState DeviceAssetDownloadHelper::CheckPartial(RequestHandler& h, std::string& md5) {
    int64_t length = FileLength(h.fs);
    if (length < NeededSize(h.fileName)) return PartialState::Incomplete;
    // Only bytes that match the file list may reach the cache.
    auto listed = _downloadFileSizeDict.find(h.fileName);
    md5.clear();
    if (listed != _downloadFileSizeDict.end() && length == listed->second) {
        // The digest kept while the bytes streamed in, when it covers the whole file.
        auto* streamed = h.request ? dynamic_cast<PartialFileDownloadHandler*>(h.request->downloadHandler()) : nullptr;
        // The streamed digest is used only once the request is done. Before the start, or when the
        // handler has no digest for this length, the file is read and hashed instead.
        if (streamed && h.RequestDone()) md5 = streamed->Digest(static_cast<uint64_t>(length)).value_or("");
        if (md5.empty()) {
            try {
                md5 = SecurityUtil::Md5File(h.fs);
            } catch (const std::exception& e) {
                LogUtil::Error(e.what());
            }
        }
        // If hashing failed, md5 is empty. That can't match, because TryCheckDownload lets only
        // 32-digit digests get this far.
        if (md5 == _downloadFileMd5[h.fileName]) return PartialState::Complete;
    }
    LogUtil::Error(Format("crUpdateDownload: {0} does not match its file list (size {1}, md5 {2}), downloading it again",
                          h.fileName, length, md5));
    std::error_code ec;
    fs::remove(h.fs, ec);
    return PartialState::Corrupt;
}

void DeviceAssetDownloadHelper::TryToFinishRequest(RequestHandler& h) {
    for (const auto& g : _downloadHandlerList) {
        if (!g->HasUnfinished(h.fileName)) continue;
        g->FinishDownloadFile(h.fileName);
        // A group with several files comes by here once per file, so it is added only if absent.
        // While it has other files to fetch it stands in both lists.
        if (std::find(_downloadedForMovingList.begin(), _downloadedForMovingList.end(), g) == _downloadedForMovingList.end())
            _downloadedForMovingList.push_back(g);
    }
    // Done after the loop, as erasing inside it would invalidate the iteration.
    std::erase_if(_downloadHandlerList, [](const auto& g) { return g->HasFinished(); });
    h.isDone = true;
}

// True means that a file was found complete and went straight to its move, so the caller skips
// TryCheckProcess for this frame. An ordinary start returns false, as do a full set of slots, an
// empty queue, short space and a bad digest.
bool DeviceAssetDownloadHelper::TryCheckDownload() {
    if (static_cast<int>(_requestHandlerList.size()) >= MaxRequestCount || _waitedFileQueue.empty()) return false;
    // Asked again every frame while space is short; the notice is shown each time.
    if (!DiskUtil::HaveEnoughSpace()) {
        DiskUtil::ShowPopWindow();
        return false;
    }
    DiskUtil::HidePopWindow();
    WaitFileInfo info = std::move(_waitedFileQueue.front());
    _waitedFileQueue.pop_front();
    if (!IsLowerHexMd5(_downloadFileMd5[info.fileName])) {
        // No bytes could ever match such a digest: fail the file instead of retrying forever.
        FailFile(info.fileName, Format("{0} cannot be downloaded: its file list md5 \"{1}\" is not 32 hexadecimal digits",
                                       info.fileName, _downloadFileMd5[info.fileName]));
        return false;
    }
    auto h = std::make_shared<RequestHandler>(info.fileName, PartialPath(info.fileName), std::move(info.abReadyCallBack));
    h->request = MakeRequest(h->fileName);
    MakeFileStream(*h);
    std::string md5;
    // Checked before any traffic: an earlier run may have left the whole file, and then no request
    // is started.
    PartialState state = CheckPartial(*h, md5);
    if (state == PartialState::Complete) {
        TryToFinishRequest(*h);
        h->ReleaseRequest();
        h->requestDisposed = true;
        LogUtil::Error("File Has Been Downloaded!!!");
        TryFileMove(h, md5);
        return true;
    }
    if (state == PartialState::Corrupt) {
        // CheckPartial has deleted the file, so the request made above still carries the old Range
        // and offset. A new one starts from byte 0.
        h->request = MakeRequest(h->fileName);
        MakeFileStream(*h);
    }
    h->StartRequest();
    _requestHandlerList.push_back(h);
    // The groups are given the handler only now, when the file really runs. Groups that come later
    // are tied to it at the end of DownloadFiles.
    for (const auto& g : _downloadHandlerList)
        if (g->HasUnfinished(h->fileName)) g->StartDownloadFile(h->fileName, h);
    return false;
}

void DeviceAssetDownloadHelper::FailFile(const std::string& fileName, const std::string& error) {
    LogUtil::Error("crUpdateDownload: " + error);
    for (const auto& g : _downloadHandlerList)
        if (g->HasUnfinished(fileName)) g->FailDownloadFile(error);
    // Asked for again, it is queued again and fails again, with the same error.
    _downloadingFileSet.erase(fileName);
}

// Pass a shared_ptr of your own, not the list's element: the removal drops the list's reference,
// and FinishComplete still uses the handler afterwards.
void DeviceAssetDownloadHelper::RetireHandler(const std::shared_ptr<RequestHandler>& h) {
    h->ReleaseRequest();
    _requestHandlerList.remove(h);
    h->requestDisposed = true;
}

// Settles at most one finished request per call and then returns. Finishing removes an entry from
// the list being walked, so the loop must not go on with its iterator.
void DeviceAssetDownloadHelper::TryCheckProcess() {
    for (auto it = _requestHandlerList.begin(); it != _requestHandlerList.end(); ++it) {
        std::shared_ptr<RequestHandler> h = *it;
        if (!h->RequestDone()) continue;
        const engine::WebRequest& r = *h->request;
        long code = r.responseCode();
        bool replied = r.result() == engine::WebRequest::Result::Success && (code == 200 || code == 206);
        // 416: the partial file already reaches the end of the server's file; check what it holds.
        bool pastEnd = code == 416;
        // A good status only earns a check: the body may have ended early or hold wrong bytes, and
        // CheckPartial tells which.
        if (replied || pastEnd) {
            std::string md5;
            PartialState state = CheckPartial(*h, md5);
            if (state == PartialState::Complete) {
                FinishComplete(h, md5);
                return;
            }
            // If 80 of 100 bytes are here and the server's file ends at 80, each retry would send
            // "bytes=80-" and get 416 again. Removing the partial breaks that loop. After a 200 or
            // 206 the short partial is kept and resumed.
            if (state == PartialState::Incomplete && pastEnd) {
                std::error_code ec;
                fs::remove(h->fs, ec);  // out of step with the server's file: start over
            }
            RetryRequest(h, state == PartialState::Corrupt ? "the file does not match its file list"
                            : pastEnd                      ? "the server's file is shorter than the partial file"
                                                           : "the reply ended before the whole file");
            return;
        }
        // The conditional yields a new string, so the reason stays valid after RetryRequest
        // releases the request that r refers to.
        RetryRequest(h, r.error().empty() ? "HTTP " + std::to_string(code) : r.error());
        return;
    }
}

void DeviceAssetDownloadHelper::FinishComplete(const std::shared_ptr<RequestHandler>& h, const std::string& md5) {
    // This must come before the move, which looks for the groups to notify in
    // _downloadedForMovingList. Retiring the handler next frees its slot for another file.
    TryToFinishRequest(*h);
    RetireHandler(h);
    TryFileMove(h, md5);
}

// The handler keeps its place in _requestHandlerList, and with it its download slot, through every
// retry. errorCount is counted but sets no limit here.
void DeviceAssetDownloadHelper::RetryRequest(const std::shared_ptr<RequestHandler>& h, const std::string& why) {
    LinkManager::Me().IncreaseErrorTime();
    LogUtil::WarnFormat("crUpdateDownload: error when download bundle{0}, {1}", h->fileName, why);
    ++h->errorCount;
    h->ReleaseRequest();
    // MakeRequest asks LinkManager for the link again, so a link that has changed since the last
    // try is picked up here.
    h->request = MakeRequest(h->fileName);
    MakeFileStream(*h);
    std::string md5;
    // The bytes on disk may already be the whole file although the request failed, so they are
    // checked before more is asked for.
    PartialState state = CheckPartial(*h, md5);
    if (state == PartialState::Complete) {
        FinishComplete(h, md5);
        return;
    }
    if (state == PartialState::Corrupt) {
        h->request = MakeRequest(h->fileName);
        MakeFileStream(*h);
    }
    // Reset before the start, so that the new try isn't taken for a finished one.
    h->isDone = false;
    h->StartRequest();
    LogUtil::WarnFormat("crUpdateDownload: retry download bundle {0}", h->fileName);
}

bool DeviceAssetDownloadHelper::MoveIntoCache(const std::string& fileName) {
    std::error_code ec;
    fs::create_directories(_cachePath, ec);
    // The rename replaces an older cache file of that name. Between different file systems it
    // fails, and a folder that could not be created shows up as its error too.
    fs::rename(PartialPath(fileName), CachePath(fileName), ec);
    if (!ec) return true;
    LogUtil::Error("cannot move " + fileName + " into the cache: " + ec.message());
    return false;
}

void DeviceAssetDownloadHelper::RequeueMove(const std::string& fileName, ABReadyCallBack cb) {
    // Still in _downloadingFileSet: the next start finds the complete partial and moves it again.
    _movingFileSet.erase(fileName);
    // Put at the front, so it is the next file to start, and its ready callback travels with it.
    _waitedFileQueue.push_front({fileName, std::move(cb)});
}

void DeviceAssetDownloadHelper::TryFileMove(const std::shared_ptr<RequestHandler>& h, const std::string& md5) {
    const std::string name = h->fileName;
    // Marks the file as moving, so a DownloadFiles call during the recompression attaches its
    // group to this move instead of queueing a second download.
    _movingFileSet.insert(name);
    if (FileUtil::IsAssetBundle(name)) {
        try {
            std::error_code ec;
            fs::create_directories(_cachePath, ec);
            auto op = engine::RecompressAssetBundleAsync(PartialPath(name), CachePath(name), 0, true);
            std::shared_ptr<bool> alive = _alive;
            std::string partial = PartialPath(name);
            // Runs when the recompression ends, possibly after this object is gone. That is why
            // alive, name and partial are captured by value and the flag is tested before this is
            // used.
            op->OnCompleted([this, alive, op, h, md5, name, partial] {
                if (!*alive) {
                    // The queue is gone; a finished recompression still leaves a valid cache file.
                    if (op->success) fs::remove(partial);
                    return;
                }
                if (op->success) {
                    std::error_code rec;
                    fs::remove(partial, rec);
                } else {
                    LogUtil::Error("RecompressNotSucceed1:" + op->result + "-" + op->humanReadableResult);
                    // A bundle that could not be recompressed is still a checked download, so it
                    // goes into the cache in its downloaded form.
                    if (!MoveIntoCache(name)) return RequeueMove(name, h->ABReadyCallBack);
                }
                DoAfterFileMove(name);
                if (h->ABReadyCallBack) {
                    try {
                        // The callback gets two digests: that of the bytes as downloaded and that
                        // of the file now in the cache, which recompression may have changed.
                        std::string cached = SecurityUtil::Md5File(CachePath(name));
                        h->ABReadyCallBack(md5, cached);
                    } catch (const std::exception& e) {
                        LogUtil::Error(e.what());
                    }
                }
            });
            return;
        } catch (const std::exception& e) {
            LogUtil::Error(std::string("RecompressCatchException1: ") + e.what());
        }
    }
    // Reached by files that aren't asset bundles and by a bundle whose recompression could not be
    // started.
    if (!MoveIntoCache(name)) return RequeueMove(name, h->ABReadyCallBack);
    DoAfterFileMove(name);
}

void DeviceAssetDownloadHelper::DoAfterFileMove(const std::string& fileName) {
    // A completion callback may queue more groups: walk a copy.
    auto groups = _downloadedForMovingList;
    // The newest group is asked first. A group whose TryCallFinishFunc returns true is dropped;
    // the others stay for their remaining moves.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if ((*it)->TryCallFinishFunc(fileName)) std::erase(_downloadedForMovingList, *it);
    }
    _downloadingFileSet.erase(fileName);
    _movingFileSet.erase(fileName);
}

std::shared_ptr<FileDownloadHandler> DeviceAssetDownloadHelper::DownloadFiles(const std::vector<std::string>& fileNames,
                                                                              std::function<void()> finishCallback,
                                                                              ABReadyCallBack abReadyCallBack) {
    std::vector<int32_t> sizes;
    for (const auto& name : fileNames) {
        // Every name is checked before anything is queued, so a throw leaves the queue and the
        // groups as they were.
        if (!IsSafeFileName(name)) {
            LogUtil::Error("DownloadFiles: refused unsafe file name " + name);
            throw std::invalid_argument("DownloadFiles: unsafe file name " + name);
        }
        auto it = _downloadFileSizeDict.find(name);
        if (it == _downloadFileSizeDict.end()) throw std::invalid_argument("DownloadFiles: " + name + " is not in the file lists");
        sizes.push_back(it->second);
    }
    auto group = std::make_shared<FileDownloadHandler>(fileNames, sizes, std::move(finishCallback));
    if (!group->HasFinished()) _downloadHandlerList.push_back(group);
    std::set<std::string> seen;
    for (const auto& name : fileNames) {
        // A name given twice is handled once; otherwise its ready callback would be chained twice.
        if (!seen.insert(name).second) continue;
        ABReadyCallBack ready = FileUtil::IsAssetBundle(name) ? abReadyCallBack : ABReadyCallBack();
        // The order of the cases matters: a waiting file gets the callback added to its entry, a
        // running one is joined in the last loop, a moving one counts as downloaded, and only the
        // rest are queued.
        auto waiting = std::find_if(_waitedFileQueue.begin(), _waitedFileQueue.end(),
                                    [&](const WaitFileInfo& w) { return w.fileName == name; });
        bool running = std::any_of(_requestHandlerList.begin(), _requestHandlerList.end(),
                                   [&](const auto& h) { return h->fileName == name; });
        if (waiting != _waitedFileQueue.end()) {
            waiting->abReadyCallBack = Chain(waiting->abReadyCallBack, ready);
        } else if (running) {
            // Registered below.
        } else if (_movingFileSet.count(name)) {
            // Downloaded already; the group learns of it when its move ends.
            if (!group->HasUnfinished(name)) continue;
            // No bytes are left to fetch, so the group is finished with this file at once and
            // waits in _downloadedForMovingList for DoAfterFileMove.
            group->FinishDownloadFile(name);
            if (std::find(_downloadedForMovingList.begin(), _downloadedForMovingList.end(), group) ==
                _downloadedForMovingList.end())
                _downloadedForMovingList.push_back(group);
        } else {
            // New, or dropped from the waiting queue by ClearAllCallbacks.
            _downloadingFileSet.insert(name);
            _waitedFileQueue.push_back({name, ready});
        }
    }
    for (const auto& h : _requestHandlerList) {
        if (!group->HasUnfinished(h->fileName)) continue;
        group->StartDownloadFile(h->fileName, h);
        if (FileUtil::IsAssetBundle(h->fileName)) h->ABReadyCallBack = Chain(h->ABReadyCallBack, abReadyCallBack);
    }
    // The new group may have finished above if all its files were being moved. It then has nothing
    // left to download and waits only for the moves.
    std::erase_if(_downloadHandlerList, [](const auto& g) { return g->HasFinished(); });
    return group;
}

void DeviceAssetDownloadHelper::Clear() {
    // The flag falls first, so a recompression that completes from now on doesn't touch this
    // object. Clear may run twice, as when the destructor follows an explicit call.
    if (_alive) *_alive = false;
    if (_downloadCo.IsRunning()) CoroutineUtil::StopCoroutine(_downloadCo);
    _downloadCo = {};
    // Files in the temporary folder are not deleted, so a later run can resume them.
    for (const auto& h : _requestHandlerList) h->ReleaseRequest();
    _requestHandlerList.clear();
}

void DeviceAssetDownloadHelper::ClearAllCallbacks() {
    // The transfers go on and their files still reach the cache; only the ready callbacks are
    // lost. Finish callbacks belong to the groups and aren't touched.
    for (const auto& h : _requestHandlerList) h->ABReadyCallBack = nullptr;
    _waitedFileQueue.clear();
}

}  // namespace Corvina
