/*
 * Brings two bundle slots up to date one after the other, then moves the boot on to SetupLua. Each
 * slot first compares the cached file's digest with the expected one. If that does not match, a
 * coroutine copies the packaged bundle when its digest equals the expected one, and otherwise
 * downloads the bundle with retries. Success travels only through the callback, which starts the
 * second slot or changes the state.
 */
#include "host/boot/UpdateLuaFileCLoadingState.h"

#include "host/boot/GameLoadMgr.h"
#include "host/boot/Md5DownloadHandler.h"
#include "host/net/LinkManager.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/FileUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/PackageInfo.h"
#include "host/util/SecurityUtil.h"
#include "host/util/StringFormat.h"
#include "platform/core/AtomicFile.h"
#include "platform/net/WebRequest.h"
#include "services/analytics/AnalysisMgr.h"

namespace Corvina::GameLoad {

void UpdateLuaFileCLoadingState::_OnEnterState() {
    // The second slot is started from the first one's callback, so the two never run at once and
    // SetupLua is entered only after both have called back.
    _OnEnterLuaState(0, [this] { _OnEnterLuaState(1, [this] { GoToState(CLoadingState::SetupLua); }); });
}

void UpdateLuaFileCLoadingState::_OnEnterLuaState(int index, std::function<void()> callback) {
    _tryCount[index] = 0;
    std::string path = AppSetting::GameCachePath() + "/" + AppSetting::luaSplitFileName[index];
    const auto& expected = AppSetting::luaSplitMd5[index];
    // Without an expected digest the cached file cannot be verified, so even an existing file goes
    // on to the routine.
    if (FileUtil::IsFileExist(path) && expected && SecurityUtil::Md5File(path) == *expected) {
        callback();
        return;
    }
    CoroutineUtil::StartCoroutine(UpdateRoutine(index, std::move(callback)));
}

namespace {
// The cache never holds a half-written bundle: temporary file, then rename (the
// downloads stream into theirs). Every boot checks the cached digest, so a flush to
// disk buys nothing here.
void WriteBundle(const std::string& path, std::string_view bytes) {
    if (!engine::WriteFileAtomic(path, bytes, false)) throw std::runtime_error("could not write " + path);
}
}  // namespace

// Both parameters are taken by value because the coroutine frame must own them across its
// suspensions, after the caller has returned.
engine::Routine UpdateLuaFileCLoadingState::UpdateRoutine(int index, std::function<void()> callback) {
    const std::string name = AppSetting::luaSplitFileName[index];
    const std::string target = AppSetting::GameCachePath() + "/" + name;
    const std::optional<std::string> expected = AppSetting::luaSplitMd5[index];
    if (PackageInfo::hasSplitLua[index] && PackageInfo::luaSplitMd5[index] == expected) {
        auto request = engine::WebRequest::Get(AppSetting::PackageInGameCachePathUrl() + "/" + name);
        auto& op = request->SendWebRequest();
        co_await engine::WaitForOperation::Of(op);
        if (request->error().empty()) {
            WriteBundle(target, request->downloadHandler()->text());
            callback();
        } else {
            AnalysisMgr::Me().TrackError("UpdateLuaFile", request->error(), request->isHttpError(),
                                         request->isNetworkError(), true, 0, true);
            LogUtil::Error(request->error());
        }
        co_return;
    }
    for (int n = 1; n <= MAX_TRY_COUNT; ++n) {
        _tryCount[index] = n;
        // The address is rebuilt on each try, so a link that changes after a reported error is
        // picked up by the next one.
        std::string url = Format("{0}/{1}/package2023/version_{2}/{3}", LinkManager::Me().GetCurrentLink(),
                                 AppSetting::luaSplitPathName[index], AppSetting::luaSplitVersion[index], name);
        LogUtil::Log("download Url is " + url);
        auto request = engine::WebRequest::Get(url);
        // The body is digested and stored beside the target while it arrives.
        auto handler = std::make_unique<Md5DownloadHandler>(target);
        // Ownership moves into the request on the next line. This reference keeps the handler
        // reachable, but only while the request lives.
        Md5DownloadHandler& body = *handler;
        request->SetDownloadHandler(std::move(handler));
        // Retries count from 1 for the timeout rule: try 1 uses 60, try 2 asks for GetTimeOut(1),
        // try 3 for GetTimeOut(2).
        request->SetTimeout(n == 1 ? FIRST_TRY_TIMEOUT : GameLoadMgr::GetTimeOut(n - 1));
        auto& op = request->SendWebRequest();
        co_await engine::WaitForOperation::Of(op);
        if (!request->error().empty()) {
            LinkManager::Me().IncreaseErrorTime();
            AnalysisMgr::Me().TrackError("UpdateLuaFile", request->error(), request->isHttpError(),
                                         request->isNetworkError(), n == MAX_TRY_COUNT, n, false);
            LogUtil::ErrorFormat("{0}, try: {1}", request->error(), n);
            // Releases the request and its handler before the wait instead of holding them through
            // it; body must not be used after this.
            request.reset();
            co_await engine::WaitForSeconds{5};
            continue;
        }
        const std::string& digest = body.digest();
        // Only transport errors are retried. A digest mismatch is reported as final and ends the
        // routine, and Commit runs only after a match.
        if (expected && digest == *expected) {
            body.Commit();
            callback();
        } else {
            AnalysisMgr::Me().TrackError("UpdateLuaFile", "Lua md5 error", request->isHttpError(), request->isNetworkError(),
                                         true, n, false);
            LogUtil::ErrorFormat("UpdateLuaFileGameLoadState._DownloadLua: check md5 failed, downloadMd5:{0}, md5:{1}",
                                 digest, expected.value_or(""));
        }
        co_return;
    }
}

}  // namespace Corvina::GameLoad
