/*
 * Exposes the inner shadow's settings to Lua as properties. Getters read the field; setters come
 * from one generic factory that stores the value and then calls SetParams.
 */
#include <type_traits>
#include <utility>

#include "platform/lua/Registry.h"
#include "ui/effects/InnerShadow.h"

namespace Corvina {

void ExposeInnerShadow(lua::Registry& r) {
    using S = InnerShadow;
    // Settings written from Lua or a prefab reach the material at once, as animated ones do.
    auto setting = [](auto member) {
        // The member pointer is captured by value, since the setter outlives this function. The
        // parameter type follows from the member: float for m_Angle, int32_t for m_SampleA.
        return [member](S& s, std::remove_reference_t<decltype(std::declval<S&>().*member)> v) {
            s.*member = v;
            // Does nothing until a material has been made; the stored value is then picked up with
            // the first copy.
            s.SetParams();
        };
    };
    r.Class<S, engine::Behaviour>("InnerShadow")
        .Property("m_ShadowColor", [](S& s) { return s.m_ShadowColor; }, setting(&S::m_ShadowColor))
        .Property("m_Angle", [](S& s) { return s.m_Angle; }, setting(&S::m_Angle))
        .Property("m_Distance", [](S& s) { return s.m_Distance; }, setting(&S::m_Distance))
        .Property("m_SampleA", [](S& s) { return s.m_SampleA; }, setting(&S::m_SampleA))
        .Property("m_SampleB", [](S& s) { return s.m_SampleB; }, setting(&S::m_SampleB))
        .Property("m_SampleLenA", [](S& s) { return s.m_SampleLenA; }, setting(&S::m_SampleLenA))
        .Property("m_SampleLenB", [](S& s) { return s.m_SampleLenB; }, setting(&S::m_SampleLenB));
}

}  // namespace Corvina
