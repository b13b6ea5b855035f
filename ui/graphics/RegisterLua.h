#pragma once

namespace lua {
class Registry;
}

namespace Corvina {
// Exposes the custom sprite and texture graphics of this folder.
void RegisterUiGraphicsLua(lua::Registry& r);
}  // namespace Corvina
