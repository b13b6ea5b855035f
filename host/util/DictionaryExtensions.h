#pragma once
#include <memory>

#include "host/util/BoxedObject.h"
#include "host/util/ListExtensions.h"

namespace Extensions {

struct DictionaryExtensions {
    // A new dictionary; each pair, in enumeration order, is added with its key and
    // its value copied by the element rule of ListExtensions::DeepCopy.
    template <class M>
    static M DeepCopy(const M& dictionary) {
        M out;
        for (const auto& [k, v] : dictionary)
            out.emplace(detail::CopyElement(k), detail::CopyElement(v));
        return out;
    }
};

// A dictionary boxed so that its key and value types are known only at run time.
template <class M>
class BoxedDictionary : public BoxedObject, public IGenericDictionary {
public:
    BoxedDictionary() = default;
    explicit BoxedDictionary(M m) : items(std::move(m)) {}
    BoxedRef DeepCopyBoxed() const override {
        return std::make_shared<BoxedDictionary>(DictionaryExtensions::DeepCopy(items));
    }

    M items;  // the pairs
};

}  // namespace Extensions
