/*
 * Builds tweens that read and write a transform's position, scale or rotation. Each shortcut
 * checks the transform, wraps it in a handle, hands a getter and a setter to a plugin, and links
 * the resulting tween to the transform as its target. The handle guards each single access, while
 * the target link lets the tween be killed once the transform is gone.
 */
#include "platform/motion/ShortcutExtensions.h"

#include "platform/motion/TweenPlugins.h"
#include "platform/motion/Tweens.h"

namespace engine::tween {

namespace {

// Getters and setters reach the transform through a handle: a destroyed one is never touched.
std::function<Vector3()> Reader(Handle<Transform> h, Vector3 (*read)(Transform&)) {
    // After destruction the getter yields zero and the setter does nothing, so a late call cannot
    // reach a dead transform.
    return [h, read]() { Transform* t = h.get(); return t ? read(*t) : Vector3::zero(); };
}
std::function<void(Vector3)> Writer(Handle<Transform> h, void (*write)(Transform&, Vector3)) {
    return [h, write](Vector3 v) {
        if (Transform* t = h.get()) write(*t, v);
    };
}

// Plain functions rather than lambdas, so Reader and Writer can take them as function pointers.
// Position works in world space through accessors; the local pair uses the field directly.
Vector3 Position(Transform& t) { return t.position(); }
void SetPosition(Transform& t, Vector3 v) { t.set_position(v); }
Vector3 LocalPosition(Transform& t) { return t.localPosition; }
void SetLocalPosition(Transform& t, Vector3 v) { t.localPosition = v; }
Vector3 LocalScale(Transform& t) { return t.localScale; }
void SetLocalScale(Transform& t, Vector3 v) { t.localScale = v; }

// With a target set, Tween::Alive turns false when the transform is destroyed. SetTarget returns a
// plain reference, so the shared pointer itself is handed back.
std::shared_ptr<Tweener> Linked(Transform* t, std::shared_ptr<Tweener> tw) {
    tw->SetTarget(t);
    return tw;
}

// Callers that chain setters on a shortcut's result need a usable transform, because a refusal
// gives them a null pointer.
bool Usable(Transform* t) { return t && !t->IsDestroyed(); }

}  // namespace

// Animates the world position, so under a moving parent the local position is whatever each write
// requires.
std::shared_ptr<Tweener> ShortcutExtensions::DOMove(Transform* t, Vector3 endValue, float duration) {
    if (!Usable(t)) return nullptr;
    Handle<Transform> h(t);
    return Linked(t, Tweener::Create(TweenPlugins::Vector(Reader(h, Position), Writer(h, SetPosition), endValue), duration));
}

std::shared_ptr<Tweener> ShortcutExtensions::DOLocalMove(Transform* t, Vector3 endValue, float duration) {
    if (!Usable(t)) return nullptr;
    Handle<Transform> h(t);
    return Linked(t, Tweener::Create(TweenPlugins::Vector(Reader(h, LocalPosition), Writer(h, SetLocalPosition), endValue),
                                     duration));
}

std::shared_ptr<Tweener> ShortcutExtensions::DOScale(Transform* t, Vector3 endValue, float duration) {
    if (!Usable(t)) return nullptr;
    Handle<Transform> h(t);
    return Linked(t, Tweener::Create(TweenPlugins::Vector(Reader(h, LocalScale), Writer(h, SetLocalScale), endValue),
                                     duration));
}

// A value of 3 becomes (3, 3, 3); the null check happens in the overload it calls.
std::shared_ptr<Tweener> ShortcutExtensions::DOScale(Transform* t, float endValue, float duration) {
    return DOScale(t, Vector3(endValue, endValue, endValue), duration);
}

// The animated value is a quaternion, so the Vector3 helpers do not fit and the accessors are
// written here. The end stays in Euler angles because mode decides how they are read: 270 degrees
// may mean a turn of -90 or the full 270.
std::shared_ptr<Tweener> ShortcutExtensions::DOLocalRotate(Transform* t, Vector3 endValue, float duration, RotateMode mode) {
    if (!Usable(t)) return nullptr;
    Handle<Transform> h(t);
    auto get = [h]() { Transform* x = h.get(); return x ? x->localRotation : Quaternion::identity(); };
    auto set = [h](Quaternion q) {
        if (Transform* x = h.get()) x->localRotation = q;
    };
    return Linked(t, Tweener::Create(TweenPlugins::Rotation(get, set, endValue, mode), duration));
}

std::shared_ptr<Tweener> ShortcutExtensions::DOPath(Transform* t, std::vector<Vector3> path, float duration,
                                                    PathType pathType, PathMode pathMode, int resolution) {
    if (!Usable(t)) return nullptr;
    Handle<Transform> h(t);
    // The way points are moved into the plugin, so the tween keeps its own list and the caller's
    // need not live on.
    return Linked(t, Tweener::Create(TweenPlugins::Path(Reader(h, Position), Writer(h, SetPosition), std::move(path),
                                                        pathType, pathMode, resolution),
                                     duration));
}

std::shared_ptr<Tweener> ShortcutExtensions::DOLocalPath(Transform* t, std::vector<Vector3> path, float duration,
                                                         PathType pathType, PathMode pathMode, int resolution) {
    if (!Usable(t)) return nullptr;
    Handle<Transform> h(t);
    return Linked(t, Tweener::Create(TweenPlugins::Path(Reader(h, LocalPosition), Writer(h, SetLocalPosition),
                                                        std::move(path), pathType, pathMode, resolution),
                                     duration));
}

// Relies on the target set by Linked; a tween later given another target no longer belongs to t.
int ShortcutExtensions::DOKill(Transform* t, bool complete) { return Tweens::Kill(t, complete); }

}  // namespace engine::tween
