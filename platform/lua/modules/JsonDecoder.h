#pragma once

#include <cstddef>

struct lua_State;

namespace lua::modules::json {

// Builds Lua values from JSON text: objects and arrays become tables with the
// module's marker metatables, null becomes rapidjson.null.
class JsonDecoder {
public:
    // objectMeta / arrayMeta: stack indices of the marker metatables.
    JsonDecoder(lua_State* L, int objectMeta, int arrayMeta) : L_(L), objectMeta_(objectMeta), arrayMeta_(arrayMeta) {}

    // Decodes text[0, length); text[length] must be '\0' (as Lua strings are).
    // Pushes the value and returns 1, or pushes nil and a message with the
    // offset of the fault and returns 2.
    int Decode(const char* text, size_t length);

    // Same, parsing in place: text is overwritten.
    int DecodeInPlace(char* text, size_t length);

private:
    template <unsigned Flags, typename Stream>
    int Run(Stream& stream, const char* text, size_t length);

    lua_State* L_;
    int objectMeta_;
    int arrayMeta_;
};

} // namespace lua::modules::json
