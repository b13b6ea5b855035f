#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace engine {

// A shader program, known by name. Property names map to process-wide ids;
// global keywords switch variants of every shader.
class Shader : public Object {
public:
    // A new shader called name; Find returns it while it lives.
    static std::shared_ptr<Shader> Create(const std::string& name, int renderQueue = 2000);
    // The live shader of that name, or null.
    static std::shared_ptr<Shader> Find(const std::string& name);

    // The id of a property name: the same name gives the same id for the whole process.
    static int PropertyToID(std::string_view name);
    // The name an id was made from ("" for an unknown id).
    static std::string IDToProperty(int id);

    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);

    // The queue materials of this shader draw in unless they set their own.
    int renderQueue = 2000;
    bool isSupported = true;  // false when the shader has no variant for this platform
};

}  // namespace engine
