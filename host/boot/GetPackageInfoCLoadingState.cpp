/*
 * Loads the package info file through a web request and copies what it finds into the static
 * fields of PackageInfo. Entering the state starts ReadRoutine, which awaits the request, passes
 * the text to ParsePackageInfo and then goes to CheckVersion. A failed request is tracked and
 * logged, and the boot goes on without the file's data.
 */
#include "host/boot/GetPackageInfoCLoadingState.h"

#include <rapidjson/document.h>

#include <stdexcept>

#include "host/boot/VersionEntry.h"
#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "host/util/PackageInfo.h"
#include "platform/net/WebRequest.h"
#include "services/analytics/AnalysisMgr.h"
#include "platform/core/LogExcerpt.h"
#include "platform/core/JsonParse.h"

namespace Corvina::GameLoad {

namespace {
VersionEntry Read(const rapidjson::Value& v, const char* key) { return ReadVersionEntry(v, "package info", key); }
}  // namespace

// Every key is optional, and the has... flags record which ones were present. Values are stored
// key by key, so an exception from a later key leaves the earlier ones in PackageInfo.
void GetPackageInfoCLoadingState::ParsePackageInfo(const std::string& text) {
    rapidjson::Document d;
    const std::string jsonError = engine::ParseJson(text, d);
    if (!jsonError.empty() || !d.IsObject()) throw std::runtime_error("package info is not a JSON object" + engine::JsonReason(jsonError));
    if (d.HasMember("lua")) {
        auto v = Read(d["lua"], "lua");
        PackageInfo::hasLua = true;
        PackageInfo::luaVersion = v.version;
        PackageInfo::luaMd5 = v.md5;
    }
    if (d.HasMember("lua_other")) {
        auto v = Read(d["lua_other"], "lua_other");
        PackageInfo::hasSplitLua[1] = true;
        PackageInfo::luaSplitVersion[1] = v.version;
        PackageInfo::luaSplitMd5[1] = v.md5;
    }
    if (d.HasMember("lua_machine")) {
        auto v = Read(d["lua_machine"], "lua_machine");
        // Index 0 is lua_machine and index 1 is lua_other, the order CheckVersion uses for
        // AppSetting::luaSplitVersion.
        PackageInfo::hasSplitLua[0] = true;
        PackageInfo::luaSplitVersion[0] = v.version;
        PackageInfo::luaSplitMd5[0] = v.md5;
    }
    if (d.HasMember("cfg")) {
        auto v = Read(d["cfg"], "cfg");
        PackageInfo::hasCfg = true;
        PackageInfo::cfgVersion = v.version;
        PackageInfo::cfgMd5 = v.md5;
    }
    // Cleared even when "res" is missing, so the dictionary never mixes entries of two parses.
    PackageInfo::resFileDict.clear();
    if (d.HasMember("res")) {
        if (!d["res"].IsArray()) throw std::runtime_error("package info: \"res\" is not an array");
        for (auto& e : d["res"].GetArray()) {
            if (!e.IsString()) throw std::runtime_error("package info: a \"res\" entry is not a string");
            std::string s = e.GetString();
            std::vector<std::string> parts;
            size_t start = 0;
            // Splits at every bar and keeps empty parts: "a|b|1" gives "a", "b" and "1", "a|"
            // gives "a" and "", and "a" gives a single part, which is refused below. Parts after
            // the third are ignored.
            for (;;) {
                size_t bar = s.find('|', start);
                parts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            if (parts.size() < 2) throw std::runtime_error("package info: \"res\" entry without \"|\": " + s);
            // An entry with only two parts counts as 0.
            int encrypt = 0;
            if (parts.size() > 2) {
                try {
                    // std::stoi throws when the part does not start with a number, as in "a|b|",
                    // or does not fit an int. Both exceptions are turned into one that names the
                    // entry.
                    encrypt = std::stoi(parts[2]);
                } catch (const std::exception&) {
                    throw std::runtime_error("package info: bad encrypt part in \"" + s + "\"");
                }
            }
            PackageInfo::resFileDict.emplace(parts[0], parts[1]);  // the first entry wins
            PackageInfo::resFileEncryptDict.emplace(parts[0], encrypt);
        }
    }
    // A "standalone" value that is not a string is skipped and does not make the file invalid.
    if (d.HasMember("standalone") && d["standalone"].IsString()) {
        PackageInfo::isStandalone = true;
        PackageInfo::standaloneVersionInfo = d["standalone"].GetString();
    }
}

void GetPackageInfoCLoadingState::_OnEnterState() { CoroutineUtil::StartCoroutine(ReadRoutine()); }

engine::Routine GetPackageInfoCLoadingState::ReadRoutine() {
    std::string url = AppSetting::PackageInGameCachePathUrl() + "/" + AppSetting::packageInfoFileName;
    // The request lives in the coroutine's frame, so it lasts through the wait and its error and
    // text can be read afterwards.
    auto request = engine::WebRequest::Get(url);
    auto& op = request->SendWebRequest();
    co_await engine::WaitForOperation::Of(op);
    if (request->error().empty()) {
        std::string text(request->downloadHandler()->text());
        LogUtil::Log("package info json:" + engine::LogExcerpt(text));
        // An exception from the parser leaves the routine before GoToState, so malformed text does
        // not lead on to CheckVersion, while a failed request does.
        ParsePackageInfo(text);
        LogUtil::Log("load package info complete");
    } else {
        AnalysisMgr::Me().TrackError("GetPackageInfo", request->error(), request->isHttpError(), request->isNetworkError(),
                                     true, 0, true);
        LogUtil::Warn(request->error());
    }
    GoToState(CLoadingState::CheckVersion);
}

}  // namespace Corvina::GameLoad
