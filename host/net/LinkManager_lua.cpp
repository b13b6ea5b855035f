/*
 * Binds the shared link manager to Lua as Corvina.LinkManager, where Me gives the same object that
 * C++ uses, so links and error counts are common to both sides. The two limits are published as
 * constants so that scripts need not repeat the numbers.
 */
#include "host/net/LinkManager.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeLinkManager(lua::Registry& r) {
    r.Class<LinkManager>("Corvina.LinkManager")
        .Static("Me", &LinkManager::Me)
        .Method("RegisterLink", &LinkManager::RegisterLink)
        .Method("GetCurrentLink", &LinkManager::GetCurrentLink)
        .Method("IncreaseErrorTime", &LinkManager::IncreaseErrorTime)
        .Method("SetDebugErrorString", &LinkManager::SetDebugErrorString)
        .Field("baseLinks", &LinkManager::baseLinks)
        .Field("currentLinkIndex", &LinkManager::currentLinkIndex)
        .Field("currentErrorTime", &LinkManager::currentErrorTime)
        .Field("debugLinks", &LinkManager::debugLinks)
        .Constant("MAX_ERROR_NEXT", LinkManager::MAX_ERROR_NEXT)
        .Constant("MAX_ERROR_CYCLE", LinkManager::MAX_ERROR_CYCLE);
}

}  // namespace Corvina
