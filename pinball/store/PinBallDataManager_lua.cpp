#include <optional>

#include "pinball/store/PinBallDataManager.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposePinBallDataManager(lua::Registry& r) {
    r.Class<PinBallDataManager>("PinBallDataManager")
        .Static("Me", &PinBallDataManager::Me)
        .StaticProperty("FakeMe", &PinBallDataManager::FakeMe)
        .ReadOnlyStaticField("TargetPath", &PinBallDataManager::TargetPath)
        .Constant("ListMax", PinBallDataManager::ListMax)
        .Constant("totalEntry", PinBallDataManager::totalEntry)
        .Property("fullEntry", &PinBallDataManager::fullEntry)
        .Property("moveIndex", &PinBallDataManager::moveIndex)
        .Property("written", &PinBallDataManager::written)
        .Method("GetPath", &PinBallDataManager::GetPath)
        .Method("BindLua", [](PinBallDataManager& self, std::optional<lua::Table>) { self.BindLua(); });
}

}  // namespace Corvina
