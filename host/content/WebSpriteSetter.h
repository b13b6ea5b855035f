#pragma once
#include <memory>

#include "host/content/WebSetterBase.h"
#include "platform/canvas/Image.h"
#include "platform/render/Sprite.h"

namespace lua { class Registry; }

namespace Corvina {

// Shows a web image as the sprite of the image on the same object.
class WebSpriteSetter : public WebSetterBase {
public:
    // Shows sprite, resizes to its rectangle (truncated) when needResize and it
    // exists, and switches to the loaded look.
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);

protected:
    engine::ui::Graphic* graphic() override;
    void ShowDownloaded(WebImageDownloader& d) override { SetSprite(d.ToSprite()); }

private:
    engine::Handle<engine::ui::Image> _image;
};

// Exposes the class to Lua.
void ExposeWebSpriteSetter(lua::Registry& r);

}  // namespace Corvina
