#pragma once
#include <exception>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace engine::events {

// Sends one event to the receivers on an object:
//   ExecuteEvents::Execute<IPointerDownHandler>(go, data, &IPointerDownHandler::OnPointerDown);
// A receiver is a component implementing H that is not being destroyed and, when
// it is a behaviour, is active and enabled. A receiver that throws is logged as an
// engine error and the others still get the event.
class ExecuteEvents {
public:
    // Calls fn on every receiver of go; true when there was at least one.
    template <class H, class D>
    static bool Execute(GameObject* go, D& data, void (H::*fn)(D&)) {
        const auto receivers = Receivers<H>(go);
        for (auto& h : receivers)
            if (Component* c = h.get())
                if (auto* r = dynamic_cast<H*>(c); r && Eligible(c)) {
                    try {
                        (r->*fn)(data);
                    } catch (const std::exception& e) {
                        Debug::LogException(e, c);
                    }
                }
        return !receivers.empty();
    }
    // Executes on go or, failing that, on the nearest ancestor with a receiver;
    // returns the object that received it, or null.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* go, D& data, void (H::*fn)(D&)) {
        for (GameObject* g = go; g; g = g->parent())
            if (Execute<H>(g, data, fn)) return g;
        return nullptr;
    }
    // The nearest object from go upwards with a receiver of H, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->parent())
            if (CanHandleEvent<H>(g)) return g;
        return nullptr;
    }
    template <class H>
    static bool CanHandleEvent(GameObject* go) {
        return !Receivers<H>(go).empty();
    }

private:
    template <class H>
    static std::vector<Handle<Component>> Receivers(GameObject* go) {
        std::vector<Handle<Component>> out;
        if (!go || go->IsDestroyRequested()) return out;
        for (auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && Eligible(c.get())) out.emplace_back(c.get());
        return out;
    }
    static bool Eligible(const Component* c);
};

}  // namespace engine::events
