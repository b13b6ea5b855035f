/*
 * Binds the device helpers to Lua as static members of Corvina.DeviceUtil.
 */
#include "host/util/CoreUtils_lua.h"
#include "host/util/DeviceUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeDeviceUtil(lua::Registry& r) {
    using D = DeviceUtil;
    // A script that sets DesignRatio changes what GetDesignWidthHeightRatio returns, since both
    // use one static; DesignWidth and DesignHeight are constants and do not follow it.
    r.Class<DeviceUtil>("Corvina.DeviceUtil")
        .ReadOnlyStaticField("DesignWidth", &D::DesignWidth)
        .ReadOnlyStaticField("DesignHeight", &D::DesignHeight)
        .StaticField("DesignRatio", &D::DesignRatio)
        .Static("GetDesignWidthHeightRatio", &D::GetDesignWidthHeightRatio)
        .Static("GetScreenWidthHeightRatio", &D::GetScreenWidthHeightRatio)
        .Static("GetDeviceId", &D::GetDeviceId)
        .Static("GetAndroidReleasePersistentDataPath", &D::GetAndroidReleasePersistentDataPath)
        .Static("OpenURL", &D::OpenURL);
}

}  // namespace Corvina
