#pragma once

namespace lua { class Registry; }

namespace engine {

// Exposes fonts and the text layout enums under "Engine". Call once per process.
void RegisterTextLua(lua::Registry& r);

}  // namespace engine
