/*
 * Looks a setting up in the environment first and then in the config file, which is read and
 * parsed anew on each lookup that gets that far, so edits take effect without a restart.
 */
#include "platform/sdk/common/AccountSettings.h"

#include <cstdlib>

#include <rapidjson/document.h>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonParse.h"

namespace sdk {

std::string AccountSettings::ConfigPath() { return engine::Application::persistentDataPath() + "/config.json"; }

std::string AccountSettings::Get(const std::string& name) {
    // A variable that is set but empty counts as absent and falls through to the file.
    if (const char* env = std::getenv(name.c_str()); env && *env) return env;
    std::string text;
    if (!engine::ReadWholeFile(ConfigPath(), text)) return {};
    rapidjson::Document d;
    const std::string jsonError = engine::ParseJson(text, d);
    if (!jsonError.empty() || !d.IsObject()) {
        engine::Debug::LogWarning("config.json is not a JSON object; account settings ignored");
        return {};
    }
    auto it = d.FindMember(name.c_str());
    if (it == d.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace sdk
