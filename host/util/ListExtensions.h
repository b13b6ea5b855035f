#pragma once
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/util/BoxedObject.h"

namespace Extensions {

struct DictionaryExtensions;

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
// A shared reference to a polymorphic type: its run-time type decides the copy.
template <class T> struct IsPolymorphicRef : std::false_type {};
template <class T> struct IsPolymorphicRef<std::shared_ptr<T>> : std::bool_constant<std::is_polymorphic_v<T>> {};
template <class T>
concept MapLike = requires(const T& m) {
    typename T::key_type;
    typename T::mapped_type;
    m.begin()->first;
    m.begin()->second;
};

// The copy rule of one element: null stays null, a cloneable object is cloned, a
// list or dictionary (static or run-time typed) is deep-copied, anything else is
// copied as it is (values copied, other references shared). D defers the lookup
// of DictionaryExtensions to instantiation.
template <class T, class D = DictionaryExtensions>
T CopyElement(const T& v);

}  // namespace detail

struct ListExtensions {
    // A new list whose elements are copied in order by the element rule above.
    template <class T, class A>
    static std::vector<T, A> DeepCopy(const std::vector<T, A>& list) {
        std::vector<T, A> out;
        out.reserve(list.size());
        for (const T& v : list) out.push_back(detail::CopyElement(v));
        return out;
    }
};

// A list boxed so that its element type is known only at run time.
template <class T>
class BoxedList : public BoxedObject, public IGenericList {
public:
    BoxedList() = default;
    explicit BoxedList(std::vector<T> v) : items(std::move(v)) {}
    BoxedRef DeepCopyBoxed() const override { return std::make_shared<BoxedList>(ListExtensions::DeepCopy(items)); }

    std::vector<T> items;  // the elements
};

namespace detail {

template <class T, class D>
T CopyElement(const T& v) {
    if constexpr (IsVector<T>::value) {
        return ListExtensions::DeepCopy(v);
    } else if constexpr (MapLike<T>) {
        return D::DeepCopy(v);
    } else if constexpr (IsPolymorphicRef<T>::value) {
        using E = typename T::element_type;
        if (!v) return v;
        BoxedRef copy;
        if (auto* c = dynamic_cast<const ICloneable*>(v.get())) {
            copy = c->Clone();
        } else if (auto* l = dynamic_cast<const IGenericList*>(v.get())) {
            copy = l->DeepCopyBoxed();
        } else if (auto* d = dynamic_cast<const IGenericDictionary*>(v.get())) {
            copy = d->DeepCopyBoxed();
        } else {
            return v;  // shared
        }
        if (!copy) return nullptr;
        auto typed = std::dynamic_pointer_cast<E>(copy);
        if (!typed) throw std::bad_cast();  // the copy does not fit the element type
        return typed;
    } else {
        return v;
    }
}

}  // namespace detail
}  // namespace Extensions

#include "host/util/DictionaryExtensions.h"
