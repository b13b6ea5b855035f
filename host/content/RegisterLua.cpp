/*
 * Gathers the Lua bindings of this folder behind one call that hands the same registry to a series
 * of Expose functions.
 */
#include "host/content/RegisterLua.h"

#include "host/content/WebImage.h"
#include "host/content/WebImageDownloader.h"
#include "host/content/WebImageSetter.h"
#include "host/content/WebSpriteSetter.h"

#include "host/content/AssetsManager.h"
#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/content/FileDownloadHandler.h"
#include "platform/lua/Registry.h"

namespace Corvina {

// RequestHandler has no line of its own here because ExposeFileDownloadHandler registers it too.
void RegisterHostContentLua(lua::Registry& r) {
    ExposeAssetsManager(r);
    ExposeFileDownloadHandler(r);
    ExposeDeviceAssetDownloadHelper(r);
    ExposeWebImageDownloader(r);
    ExposeWebImageSetter(r);
    ExposeWebSpriteSetter(r);
    WebDownloadImage::ExposeTex2DInfo(r);
    WebDownloadImage::ExposeWebTexture(r);
    WebDownloadImage::ExposeWebImage(r);
}

}  // namespace Corvina
