#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Lua exposure of the core utilities (Corvina.FileUtil, ...), one function each.
void ExposeFileUtil(lua::Registry& r);
void ExposeRegexUtil(lua::Registry& r);
void ExposeMathUtil(lua::Registry& r);
void ExposeCommonUtil(lua::Registry& r);
void ExposeAdjustDirection(lua::Registry& r);
void ExposeUiUtil(lua::Registry& r);
void ExposeDeviceUtil(lua::Registry& r);
void ExposeDiskUtil(lua::Registry& r);

}  // namespace Corvina
