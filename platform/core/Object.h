#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Whether the editor shows or saves an object and whether unloading may free it.
enum class HideFlags : int {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

// Base of every engine object. Objects are owned by the engine (scenes own game
// objects, game objects own components) and reached through Handle<T>, which reads
// as null once the object has been destroyed.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::string name;  // display name
    HideFlags hideFlags = HideFlags::None;

    // Unique per process, never reused.
    int GetInstanceID() const { return instanceId_; }
    // True once the destroy pass has run for this object.
    bool IsDestroyed() const { return destroyed_; }
    // True once Destroy was asked for (the object lives until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Destroys obj at the end of the current frame (deferred). Null-safe.
    static void Destroy(Object* obj);
    // Destroys obj now. Use only outside callbacks that still touch it.
    static void DestroyImmediate(Object* obj);

protected:
    // Performs the actual teardown; called once by the destroy pass.
    virtual void OnDestroyObject() {}

private:
    friend class DestroyQueue;
    int instanceId_;
    bool destroyRequested_ = false;
    bool destroying_ = false;  // teardown in progress
    bool destroyed_ = false;
};

// A reference to an engine object that reads as null once the object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* obj) {
        if (obj) ptr_ = std::static_pointer_cast<T>(static_cast<Object*>(obj)->shared_from_this());
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.weak()) {}

    // The object, or null when it was destroyed or never set.
    T* get() const {
        auto s = ptr_.lock();
        if (!s || static_cast<const Object*>(s.get())->IsDestroyed()) return nullptr;
        return s.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { ptr_.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
