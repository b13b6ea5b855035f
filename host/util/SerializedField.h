#pragma once
#include <any>
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Extensions {

// One serialized field of type T, read and written as a boxed value. C++ has no
// reflection, so a component type that wants its state carried over by
// GenericExtensions::ReplaceComponent lists its serialized fields (its own, then
// those of its bases), skipping what is not serialized:
//   static std::vector<SerializedField<MyGraphic>> SerializedFields() {
//       return {MakeField("m_Speed", &MyGraphic::m_Speed), MakeField<MyGraphic>("m_Color", &Base::m_Color)};
//   }
template <class T>
struct SerializedField {
    std::string name;
    std::function<std::any(const T&)> get;
    // Writes the value; false (field unchanged) when it does not hold the field's type.
    std::function<bool(T&, const std::any&)> set;
};

// A field descriptor for a data member of T or of one of its bases B; T defaults
// to the member's own class (MakeField<Derived>("m_x", &Base::m_x) for a base field).
template <class T = void, class V, class B, class O = std::conditional_t<std::is_void_v<T>, B, T>>
    requires std::is_base_of_v<B, O>
SerializedField<O> MakeField(std::string name, V B::*member) {
    return {std::move(name), [member](const O& o) { return std::any(o.*member); },
            [member](O& o, const std::any& v) {
                if (const V* p = std::any_cast<V>(&v)) {
                    o.*member = *p;
                    return true;
                }
                return false;
            }};
}

// The serialized fields of T: those its SerializedFields() lists (T's own or an
// inherited list), none when it lists nothing.
template <class T>
std::vector<SerializedField<T>> SerializedFieldsOf() {
    if constexpr (requires { T::SerializedFields(); }) {
        auto list = T::SerializedFields();
        using F = typename decltype(list)::value_type;
        if constexpr (std::is_same_v<F, SerializedField<T>>) {
            return list;
        } else {
            // Declared by a base B: view each field through T.
            std::vector<SerializedField<T>> out;
            for (auto& f : list)
                out.push_back({f.name, [g = f.get](const T& o) { return g(o); },
                               [s = f.set](T& o, const std::any& v) { return s(o, v); }});
            return out;
        }
    } else {
        return {};
    }
}

}  // namespace Extensions
