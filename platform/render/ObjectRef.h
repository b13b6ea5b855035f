#pragma once
#include <memory>

#include "platform/core/Object.h"

namespace engine {

// The owning pointer of an engine object met by raw pointer (null for null).
// Engine objects are always made with std::make_shared.
template <class T>
std::shared_ptr<T> SharedFrom(T* p) {
    if (!p) return nullptr;
    return std::static_pointer_cast<T>(static_cast<Object*>(p)->shared_from_this());
}

}  // namespace engine
