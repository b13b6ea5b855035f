/*
 * Waits for a network, requests the version reply and copies its versions, digests, environment
 * and links into AppSetting. Entering the state starts a coroutine that makes up to RetryCount
 * attempts and hands the first reply without a transport error to HandleReply. HandleReply reads
 * the required fields into locals, stores them, and then either stays in this state behind the
 * maintenance view or goes on to UpdateLuaFile. The helpers throw std::runtime_error on a
 * malformed field, which leaves HandleReply before AppSetting has changed.
 */
#include "host/boot/CheckVersionCLoadingState.h"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/entry/GameFix.h"
#include "host/boot/GameLoadMgr.h"
#include "host/boot/VersionEntry.h"
#include "host/entry/SlotsGameManager.h"
#include "host/net/LinkManager.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/StringFormat.h"
#include "platform/device/NetworkReachability.h"
#include "platform/net/WebRequest.h"
#include "services/analytics/AnalysisMgr.h"
#include "platform/core/LogExcerpt.h"
#include "platform/core/JsonParse.h"

namespace Corvina::GameLoad {

namespace {
constexpr const char* kFetchFailed = "Fetch version failed, please check your network settings";

void ReadVersion(const rapidjson::Document& d, const char* key, int& version, std::optional<std::string>& md5) {
    // The key must be tested first: rapidjson's operator[] asserts on a missing member instead of
    // reporting it.
    if (!d.HasMember(key)) throw std::runtime_error(std::string("version reply lacks \"") + key + "\"");
    VersionEntry e = ReadVersionEntry(d[key], "version reply", key);
    version = e.version;
    md5 = std::move(e.md5);
}
// "serviceOpenTime": seconds until the service opens, 0 when it is missing. A number
// that is not an integer counts as the integer it rounds to away from zero (so a
// non-zero value never opens the service), clamped to 64 bits; any other type makes
// the reply malformed, as a missing required key does.
long long ServiceOpenTime(const rapidjson::Document& d) {
    if (!d.HasMember("serviceOpenTime")) return 0;
    const rapidjson::Value& v = d["serviceOpenTime"];
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    if (v.IsInt64()) return v.GetInt64();
    if (v.IsUint64()) return kMax;  // above the signed range
    if (v.IsNumber()) {
        double x = v.GetDouble();
        // Rounding away from zero keeps a fraction from turning into 0: 0.2 becomes 1 and -0.2
        // becomes -1, while 0.0 stays 0.
        double whole = x > 0 ? std::ceil(x) : std::floor(x);
        // As a double this constant is 2^63, one above kMax, so >= catches each value the cast
        // below could not hold. Casting a double outside the range of long long is undefined
        // behaviour.
        if (whole >= 9223372036854775807.0) return kMax;
        if (whole <= -9223372036854775808.0) return kMin;
        return static_cast<long long>(whole);
    }
    throw std::runtime_error("version reply's \"serviceOpenTime\" is not a number");
}
std::string RequiredString(const rapidjson::Document& d, const char* key) {
    if (!d.HasMember(key) || !d[key].IsString()) throw std::runtime_error(std::string("version reply lacks \"") + key + "\"");
    // Passing the length keeps text after an embedded NUL character, which a plain C string would
    // cut off. An empty string is accepted.
    return std::string(d[key].GetString(), d[key].GetStringLength());
}
}  // namespace

void CheckVersionCLoadingState::_OnEnterState() {
    Report(0.03f);
    CoroutineUtil::StartCoroutine(VersionRoutine());
}

engine::Routine CheckVersionCLoadingState::VersionRoutine() {
    // Waits without a limit, looking again every 10 seconds. These rounds do not use up the
    // attempts counted by the loop below.
    while (!engine::NetworkReachability::reachable()) {
        AnalysisMgr::Me().TrackError("CheckVersion", "Network unavailable", false, true, true, 1, false);
        SlotsGameManager::Me().ReportLoadingProgress(kFetchFailed, 0.03f);
        co_await engine::WaitForSeconds{10};
    }
    // RetryCount is the total number of attempts, the first one included.
    for (int i = 0; i < RetryCount; ++i) {
        auto request = engine::WebRequest::Get(AppSetting::VersionGetUrl());
        // The limit depends on the total and not on i, so it is the same for each attempt: with
        // the default 5 it is 30 × 5 = 150 seconds.
        request->SetTimeout(GameLoadMgr::GetTimeOut(RetryCount));
        auto& op = request->SendWebRequest();
        co_await engine::WaitForOperation::Of(op);
        if (request->error().empty()) {
            // The text is copied into its own string first, because the next line gives up the
            // request that holds the download handler.
            std::string text(request->downloadHandler()->text());
            request.reset();
            HandleReply(text);
            co_return;
        }
        std::string err = request->error();
        bool http = request->isHttpError(), net = request->isNetworkError();
        // The last attempt ends the routine without a GoToState, so the boot stays in CheckVersion
        // with the failure message showing. Earlier attempts only log a warning and wait 5 seconds
        // before the next one.
        if (i == RetryCount - 1) {
            GameFix::Me().TryShowMaintainView(-1);
            AnalysisMgr::Me().TrackError("CheckVersion", err, http, net, true, i + 1, false);
            SlotsGameManager::Me().ReportLoadingProgress(kFetchFailed, 0.03f);
            LogUtil::Error(err);
            co_return;
        }
        AnalysisMgr::Me().TrackError("CheckVersion", err, http, net, false, i + 1, false);
        LogUtil::Warn(err);
        co_await engine::WaitForSeconds{5};
    }
}

std::string CheckVersionCLoadingState::VersionLabel() {
    const std::string& m = AppSetting::runningMode;
    const char* letter = m == "debug" ? "D" : m == "review" ? "RV" : m == "release" ? "R" : "?";
    // Argument 5, the mode letter, stands directly behind the version. Version 1.2 in "release"
    // mode with cfg 10, lua 20, other 30 and machine 40 gives "v1.2R 10-20-30-40".
    return Format("v{0}{5} {1}-{2}-{3}-{4}", AppSetting::version(), AppSetting::cfgVersion, AppSetting::luaVersion,
                  AppSetting::otherResVersion, AppSetting::machineResVersion, letter);
}

void CheckVersionCLoadingState::HandleReply(const std::string& text) {
    LogUtil::Log("server version info : " + engine::LogExcerpt(text));
    rapidjson::Document d;
    const std::string jsonError = engine::ParseJson(text, d);
    if (!jsonError.empty() || !d.IsObject()) throw std::runtime_error("version reply is not a JSON object" + engine::JsonReason(jsonError));
    // Everything is read before anything is stored, so a bad reply changes nothing.
    int luaV, inV, outV, cfgV, otherV, machineV, newsV;
    std::optional<std::string> luaM, inM, outM, cfgM, otherM, machineM, newsM;
    ReadVersion(d, "lua", luaV, luaM);
    ReadVersion(d, "lua_machine", inV, inM);
    ReadVersion(d, "lua_other", outV, outM);
    ReadVersion(d, "cfg", cfgV, cfgM);
    ReadVersion(d, "otherRes", otherV, otherM);
    ReadVersion(d, "machineRes", machineV, machineM);
    ReadVersion(d, "newsRes", newsV, newsM);
    std::string environment = RequiredString(d, "Environment");
    std::string serverHost = RequiredString(d, "ServerHost");
    // This can throw as well, so it has to stay above the first assignment to AppSetting.
    const long long countdown = ServiceOpenTime(d);

    AppSetting::luaVersion = luaV;
    AppSetting::luaMd5 = luaM;
    // Slot 0 holds lua_machine and slot 1 holds lua_other. ParsePackageInfo fills the split arrays
    // of PackageInfo in the same order, so the two must change together.
    AppSetting::luaSplitVersion = {inV, outV};
    AppSetting::luaSplitMd5 = {inM, outM};
    AppSetting::cfgVersion = cfgV;
    AppSetting::cfgMd5 = cfgM;
    AppSetting::otherResVersion = otherV;
    AppSetting::otherResVersionMd5 = otherM;
    AppSetting::machineResVersion = machineV;
    AppSetting::machineResVersionMd5 = machineM;
    AppSetting::newsResVersion = newsV;
    AppSetting::newsResVersionMd5 = newsM;
    AppSetting::runningMode = environment;
    AppSetting::remoteServerHost = serverHost;
    // The links are optional. A missing or non-string value clears the setting, so a link from an
    // earlier boot in the same process does not survive.
    if (d.HasMember("Url") && d["Url"].IsString()) {
        AppSetting::resUrl = d["Url"].GetString();
        LinkManager::Me().RegisterLink(AppSetting::resUrl);
    } else {
        AppSetting::resUrl = "";
    }
    if (d.HasMember("Url1") && d["Url1"].IsString()) {
        AppSetting::backupResUrl = d["Url1"].GetString();
        LinkManager::Me().RegisterLink(AppSetting::backupResUrl);
    } else {
        AppSetting::backupResUrl = "";
    }
    // Unlike the links, a missing or non-boolean switch leaves the former value in place.
    if (d.HasMember("AgeLimitSwitch") && d["AgeLimitSwitch"].IsBool()) AppSetting::ageLimitSwitch = d["AgeLimitSwitch"].GetBool();

    // The label is built from AppSetting, so it must come after the versions and runningMode have
    // been stored.
    SlotsGameManager::Me().ShowVersionInfo(VersionLabel());
    // When the view is shown, the state is not left: the new settings stay stored and no further
    // state is entered from here.
    if (GameFix::Me().TryShowMaintainView(countdown)) {
        SlotsGameManager::Me().ReportLoadingProgress("The game is being maintained. Please wait.", 0.03f);
        return;
    }
    // This replaces the manager's current state and may release the last reference to this object,
    // so no member may be used afterwards.
    GoToState(CLoadingState::UpdateLuaFile);
}

}  // namespace Corvina::GameLoad
