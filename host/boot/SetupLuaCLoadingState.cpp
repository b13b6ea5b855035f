/*
 * Gives the Lua environment the loaders that find modules, then completes the boot. With phone
 * simulation on and direct loading off, modules come from the packed files in the cache folder;
 * otherwise they come from source folders under the data path. It relies on Presetting having
 * created LuaUtil::LuaEnv.
 */
#include "host/boot/SetupLuaCLoadingState.h"

#include <memory>

#include "host/lua/LuaUtil.h"
#include "host/lua/PackedLuaLoader.h"
#include "host/util/AppSetting.h"
#include "host/util/FileUtil.h"
#include "platform/core/Application.h"

namespace Corvina::GameLoad {

namespace {
// The development loaders, created once per process and reused by later boots.
struct SourceLoaders {
    // Each loader returns the file's bytes, or nullopt when it does not have the module.
    lua::ModuleLoader luaScript, external, covTool;
    SourceLoaders() {
        luaScript = [](std::string& n) -> std::optional<std::string> {
            std::string path = engine::Application::dataPath() + "/LuaScript/" + n + ".lua";
            // Modules below LuaScript/SpecialFolder count as not found here even when the file
            // exists.
            if (path.find("LuaScript/SpecialFolder") != std::string::npos || !FileUtil::IsFileExist(path)) return std::nullopt;
            return FileUtil::ReadAllBytesString(path);
        };
        external = [](std::string& n) -> std::optional<std::string> {
            std::string path = engine::Application::dataPath() + "/ExternalLuaScript/" + n + ".lua";
            if (!FileUtil::IsFileExist(path)) return std::nullopt;
            return FileUtil::ReadAllBytesString(path);
        };
        covTool = [](std::string& n) -> std::optional<std::string> {
            // Turns "a.b" into "a/b" so the name works as a path. n is a reference, so the
            // caller's string changes too.
            for (auto& c : n)
                if (c == '.') c = '/';
            std::string path = engine::Application::dataPath() + "/ExtraTool/LuaCovTool/" + n + ".lua";
            if (!FileUtil::IsFileExist(path)) return std::nullopt;
            return FileUtil::ReadAllBytesString(path);
        };
    }
};
SourceLoaders& Loaders() {
    static SourceLoaders l;
    return l;
}
}  // namespace

void SetupLuaCLoadingState::_OnEnterState() {
    auto& env = *LuaUtil::LuaEnv;
    if (AppSetting::simulatePhoneMode() && !AppSetting::loadLuaDirectlyInSimulatePhoneMode) {
        for (const auto& name : AppSetting::luaSplitFileName) {
            auto loader = std::make_shared<PackedLuaLoader>(AppSetting::GameCachePath() + "/" + name);
            // The lambda holds the shared pointer, so the packed loader lives as long as the
            // registered function.
            env.AddLoader([loader](std::string& n) { return loader->LoadLuaFile(n); });
        }
    } else {
        env.AddLoader(Loaders().luaScript);
        env.AddLoader(Loaders().external);
        env.AddLoader(Loaders().covTool);
    }
    // Runs inside this state's own entry; EnterState holds a reference, so the object survives
    // being replaced.
    GoToState(CLoadingState::Complete);
}

}  // namespace Corvina::GameLoad
