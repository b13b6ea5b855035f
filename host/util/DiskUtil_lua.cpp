/*
 * Lets Lua check the persistent data folder's free space and control the storage dialog, without
 * the queries for other paths.
 */
#include "host/util/CoreUtils_lua.h"
#include "host/util/DiskUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeDiskUtil(lua::Registry& r) {
    r.Class<DiskUtil>("Corvina.DiskUtil")
        .Static("HaveEnoughSpace", &DiskUtil::HaveEnoughSpace)
        .Static("ShowPopWindow", &DiskUtil::ShowPopWindow)
        .Static("HidePopWindow", &DiskUtil::HidePopWindow)
        .Static("GetAvailableSpace", &DiskUtil::GetAvailableSpace);
}

}  // namespace Corvina
