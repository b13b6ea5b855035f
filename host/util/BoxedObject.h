#pragma once
#include <memory>

namespace Extensions {

// A value whose run-time type the generic helpers inspect, as a reference to an
// object of unknown static type. The interfaces below are what they look for.
class BoxedObject {
public:
    virtual ~BoxedObject() = default;
};
using BoxedRef = std::shared_ptr<BoxedObject>;

// A value that can copy itself.
class ICloneable {
public:
    virtual ~ICloneable() = default;
    // A new object equal to this one (how deep is the type's own choice).
    virtual BoxedRef Clone() const = 0;
};

// A generic list whose element type is known only at run time (BoxedList<T>).
class IGenericList {
public:
    virtual ~IGenericList() = default;
    // ListExtensions::DeepCopy of this list, boxed the same way.
    virtual BoxedRef DeepCopyBoxed() const = 0;
};

// A generic dictionary whose key and value types are known only at run time (BoxedDictionary<M>).
class IGenericDictionary {
public:
    virtual ~IGenericDictionary() = default;
    // DictionaryExtensions::DeepCopy of this dictionary, boxed the same way.
    virtual BoxedRef DeepCopyBoxed() const = 0;
};

}  // namespace Extensions
