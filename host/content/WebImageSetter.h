#pragma once
#include <memory>

#include "host/content/WebSetterBase.h"
#include "platform/canvas/RawImage.h"
#include "platform/render/Texture.h"

namespace lua { class Registry; }

namespace Corvina {

// Shows a web image as the texture of the raw image on the same object.
class WebImageSetter : public WebSetterBase {
public:
    // Shows texture, resizes to it when needResize, and switches to the loaded look.
    void SetTexture(std::shared_ptr<engine::Texture> texture);

protected:
    engine::ui::Graphic* graphic() override;
    void ShowDownloaded(WebImageDownloader& d) override { SetTexture(d.Texture()); }

private:
    engine::Handle<engine::ui::RawImage> _image;
};

// Exposes the class to Lua.
void ExposeWebImageSetter(lua::Registry& r);

}  // namespace Corvina
