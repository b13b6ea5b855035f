#pragma once
#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"

namespace engine {

class Prefab;

// Built-in resources shipped with the application, by path without extension.
class Resources {
public:
    // Registers a built-in resource (the launch scene's backgrounds, for example).
    static void Register(const std::string& path, std::shared_ptr<Object> obj);
    // The resource at path, or null.
    static std::shared_ptr<Object> Load(const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    // Releases assets nothing references (already done: assets are reference counted).
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    static void Clear();
};

// The host's garbage collector hook (full collection of host objects; a no-op here
// because host memory is reference counted).
class GC {
public:
    static void Collect() {}
};

}  // namespace engine
