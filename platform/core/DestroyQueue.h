#pragma once
#include <memory>
#include <vector>

namespace engine {

class Object;

// Objects whose destruction was requested this frame; drained by the player loop.
class DestroyQueue {
public:
    static DestroyQueue& Get();
    // Queues obj (kept alive until Drain).
    void Push(Object* obj);
    // Destroys everything queued, including what the destruction itself queues.
    void Drain();
    // Tears one object down now.
    static void DestroyNow(Object* obj);
    bool Empty() const { return pending_.empty(); }

private:
    std::vector<std::shared_ptr<Object>> pending_;
};

}  // namespace engine
