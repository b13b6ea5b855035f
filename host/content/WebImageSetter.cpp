/*
 * Puts a texture on the object's raw image, fits the rectangle to it and switches to the loaded
 * look.
 */
#include "host/content/WebImageSetter.h"

#include "host/content/WebImageResizer.h"

namespace Corvina {

engine::ui::Graphic* WebImageSetter::graphic() {
    // Looked up again while the handle is empty, so a raw image added later is found.
    if (!_image) _image = GetComponent<engine::ui::RawImage>();
    return _image.get();
}

void WebImageSetter::SetTexture(std::shared_ptr<engine::Texture> texture) {
    if (auto* img = static_cast<engine::ui::RawImage*>(graphic())) img->set_texture(texture);
    if (needResize && texture)
        WebImageResizer::Resize(dynamic_cast<engine::RectTransform*>(transform()), fitToWidth, fitToHeight, overflow,
                                texture->width(), texture->height());
    ToggleUpdate(true);
}

}  // namespace Corvina
