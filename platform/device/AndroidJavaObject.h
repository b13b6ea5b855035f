#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/device/AndroidBridge.h"

namespace engine {

// The engine's handle on a Java-side object; released when it goes out of scope.
//   AndroidJavaObject list("java.util.ArrayList");
//   list.Call("add", {other.ref()});
class AndroidJavaObject {
public:
    // Creates the object; throws std::runtime_error when the class cannot be found.
    explicit AndroidJavaObject(const std::string& className, const std::vector<AndroidValue>& args = {})
        : ref_(AndroidBridge::NewObject(className, args)) {}
    AndroidJavaObject(const AndroidJavaObject&) = delete;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;
    AndroidJavaObject(AndroidJavaObject&& o) noexcept : ref_(std::exchange(o.ref_, {})) {}
    ~AndroidJavaObject() { Dispose(); }

    // Throws std::runtime_error as the bridge does.
    AndroidValue Call(const std::string& method, const std::vector<AndroidValue>& args = {}) const {
        return AndroidBridge::CallInstance(ref_, method, args);
    }
    // Releases the handle now (again: nothing).
    void Dispose() {
        if (ref_.id) AndroidBridge::Release(ref_);
        ref_ = {};
    }
    // The object as a bridge argument.
    AndroidObjectRef ref() const { return ref_; }

private:
    AndroidObjectRef ref_;
};

}  // namespace engine
