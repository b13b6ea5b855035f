/*
 * Numbers objects and tears them down, either at once or through a queue. Destroy queues an object
 * once, Drain empties the queue, and both routes end in DestroyNow, whose flags let teardown run a
 * single time.
 */
#include "platform/core/Object.h"

#include "platform/core/DestroyQueue.h"

namespace engine {

namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

Object::Object() : instanceId_(NextInstanceId()) {}
Object::~Object() = default;

void Object::Destroy(Object* obj) {
    if (!obj || obj->destroyRequested_ || obj->destroyed_) return;
    obj->destroyRequested_ = true;
    DestroyQueue::Get().Push(obj);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed_) return;
    obj->destroyRequested_ = true;
    DestroyQueue::DestroyNow(obj);
}

DestroyQueue& DestroyQueue::Get() {
    static DestroyQueue queue;
    return queue;
}

void DestroyQueue::Push(Object* obj) { pending_.push_back(obj->shared_from_this()); }

void DestroyQueue::Drain() {
    while (!pending_.empty()) {
        // Objects queued during teardown land in the emptied pending_ and are handled by the next
        // round of the loop.
        auto batch = std::move(pending_);
        pending_.clear();
        for (auto& obj : batch) DestroyNow(obj.get());
    }
}

void DestroyQueue::DestroyNow(Object* obj) {
    if (obj->destroyed_ || obj->destroying_) return;
    obj->destroying_ = true;
    obj->destroyRequested_ = true;
    // Keeps the object alive if its teardown releases the last owner, since destroyed_ is written
    // afterwards.
    auto keep = obj->shared_from_this();
    obj->OnDestroyObject();
    obj->destroyed_ = true;
}

}  // namespace engine
