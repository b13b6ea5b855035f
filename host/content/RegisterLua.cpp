#include "host/content/RegisterLua.h"

#include "host/content/AssetsManager.h"
#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/content/FileDownloadHandler.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterHostContentLua(lua::Registry& r) {
    ExposeAssetsManager(r);
    ExposeFileDownloadHandler(r);
    ExposeDeviceAssetDownloadHelper(r);
}

}  // namespace Corvina
