#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/device/AndroidBridge.h"

namespace engine {

// The engine's handle on an Android class, for its static methods.
//   auto cls = AndroidJavaClass::Find("com.example.Bridge");  // null when missing
//   cls->CallStatic("Method", {1, std::string("x")});
class AndroidJavaClass {
public:
    // The handle, or null when the class cannot be found.
    static std::shared_ptr<AndroidJavaClass> Find(const std::string& className);
    explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
    const std::string& className() const { return className_; }
    // Throws std::runtime_error as the bridge does.
    AndroidValue CallStatic(const std::string& method, const std::vector<AndroidValue>& args = {}) const {
        return AndroidBridge::CallStatic(className_, method, args);
    }

private:
    std::string className_;
};

inline std::shared_ptr<AndroidJavaClass> AndroidJavaClass::Find(const std::string& className) {
    if (className.empty() || !AndroidBridge::HasClass(className)) return nullptr;
    return std::make_shared<AndroidJavaClass>(className);
}

}  // namespace engine
