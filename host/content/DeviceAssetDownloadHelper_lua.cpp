/*
 * Makes the download queue usable from Lua: the shared limits become static fields, and the calls
 * to queue files, stop the queue and drop callbacks become methods, with Lua functions converted
 * to the C++ callback types before a group is queued.
 */
#include "host/content/DeviceAssetDownloadHelper.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeDeviceAssetDownloadHelper(lua::Registry& r) {
    r.Class<DeviceAssetDownloadHelper>("Corvina.DeviceAssetDownloadHelper")
        .StaticField("MaxRequestCount", &DeviceAssetDownloadHelper::MaxRequestCount)
        .StaticField("DefaultTimeout", &DeviceAssetDownloadHelper::DefaultTimeout)
        .StaticField("MaxRetryCount", &DeviceAssetDownloadHelper::MaxRetryCount)
        .Method("DownloadFiles",
                [](DeviceAssetDownloadHelper& self, std::vector<std::string> names, lua::Function finish,
                   lua::Function ready) { return self.DownloadFiles(names, FinishFromLua(finish), ReadyFromLua(ready)); })
        .Method("Clear", &DeviceAssetDownloadHelper::Clear)
        .Method("ClearAllCallbacks", &DeviceAssetDownloadHelper::ClearAllCallbacks);
}

}  // namespace Corvina
