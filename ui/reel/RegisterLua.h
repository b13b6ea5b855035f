#pragma once

namespace lua {
class Registry;
}

namespace Corvina {
// Exposes the lobby reel strip and its spin records.
void RegisterUiReelLua(lua::Registry& r);
}  // namespace Corvina
