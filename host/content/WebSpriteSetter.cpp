/*
 * Puts a sprite on the object's image, fits the rectangle to it when asked and ends in the loaded
 * look.
 */
#include "host/content/WebSpriteSetter.h"

#include "host/content/WebImageResizer.h"

namespace Corvina {

engine::ui::Graphic* WebSpriteSetter::graphic() {
    if (!_image) _image = GetComponent<engine::ui::Image>();
    return _image.get();
}

void WebSpriteSetter::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* img = static_cast<engine::ui::Image*>(graphic())) img->set_sprite(sprite);
    // A null sprite still goes to the image and reaches the loaded look, but has no rectangle to
    // measure.
    if (needResize && sprite)
        WebImageResizer::Resize(dynamic_cast<engine::RectTransform*>(transform()), fitToWidth, fitToHeight, overflow,
                                static_cast<int32_t>(sprite->rect().width), static_cast<int32_t>(sprite->rect().height));
    ToggleUpdate(true);
}

}  // namespace Corvina
