#pragma once

namespace lua {
class Registry;
}

namespace Corvina {
// Exposes the styled text and the letter spacer. Needs the canvas, text and
// distance-field text classes exposed first.
void RegisterUiTextLua(lua::Registry& r);
}  // namespace Corvina
