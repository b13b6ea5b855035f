#pragma once
// Tweens travel to Lua as shared objects of their own class (a Tweener as
// Tween.Tweener, a Sequence as Tween.Sequence), so methods chained on a returned
// tween keep reaching the derived class's members.
#include <memory>

#include "platform/lua/Stack.h"
#include "platform/motion/Sequence.h"
#include "platform/motion/Tween.h"
#include "platform/motion/Tweener.h"

namespace lua {

namespace detail {
template <class T>
struct TweenConvert {
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        engine::tween::Tween* base = p.get();
        const ClassInfo* cls = &ClassOf<engine::tween::Tween>();
        if (base->tweenType() == engine::tween::TweenType::Tweener) cls = &ClassOf<engine::tween::Tweener>();
        else if (base->tweenType() == engine::tween::TweenType::Sequence) cls = &ClassOf<engine::tween::Sequence>();
        // The box's raw pointer is always the Tween base, whatever T is.
        PushSharedBox(L, cls, base, std::shared_ptr<void>(p, base));
    }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        Box* b = ToBox(L, i);
        return b && b->keep && b->cls->IsA(&ClassOf<T>());
    }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        Box* b = ToBox(L, i);
        if (!b || !b->keep || !b->cls->IsA(&ClassOf<T>())) Throw(L, i, ClassOf<T>().fullName.c_str());
        auto* base = static_cast<engine::tween::Tween*>(b->raw);
        T* t = dynamic_cast<T*>(base);
        if (!t) Throw(L, i, ClassOf<T>().fullName.c_str());
        return std::shared_ptr<T>(b->keep, t);
    }
};
}  // namespace detail

template <> struct Convert<std::shared_ptr<engine::tween::Tween>> : detail::TweenConvert<engine::tween::Tween> {};
template <> struct Convert<std::shared_ptr<engine::tween::Tweener>> : detail::TweenConvert<engine::tween::Tweener> {};
template <> struct Convert<std::shared_ptr<engine::tween::Sequence>> : detail::TweenConvert<engine::tween::Sequence> {};

}  // namespace lua
