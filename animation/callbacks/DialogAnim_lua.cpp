/*
 * Binds the dialog animation and the listener release helpers to Lua. Closing from Lua stores a
 * function that DialogAnim keeps until it is called, replaced or dropped on destruction.
 */
#include "animation/callbacks/DialogAnim.h"
#include "animation/callbacks/EventBaseEx.h"
#include "animation/callbacks/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeDialogAnim(lua::Registry& r) {
    r.Class<DialogAnim, engine::Behaviour>("DialogAnim")
        .Method("PlayOpenAnim", &DialogAnim::PlayOpenAnim)
        .Method("PlayCloseAnim", [](DialogAnim& d, std::function<void()> f) { d.PlayCloseAnim(std::move(f)); })
        .Method("ConstOnClose", &DialogAnim::ConstOnClose);
    r.Class<EventBaseEx>("EventBaseEx")
        .Static("ReleaseUnusedListeners", [](std::shared_ptr<engine::ListenerEvent> e) {
            // An empty pointer is ignored, because forming the reference from it would be
            // undefined.
            if (e) EventBaseEx::ReleaseUnusedListeners(*e);
        })
        .Static("RemoveAllListenersEx", [](std::shared_ptr<engine::ListenerEvent> e) {
            if (e) EventBaseEx::RemoveAllListenersEx(*e);
        });
}

}  // namespace Corvina
