#pragma once
#include "ui/graphics/SpriteGraphicBase.h"

namespace Corvina {

// A sprite graphic drawing one quad over its sprite's rectangle in the atlas.
// Under the default UI material it is an ordinary sprite quad; under any other
// material UV0.xy holds the quad's local corner (0/1) and UV0.zw the sprite's
// rectangle as pair(width, height), pair(x, y). The image type only changes
// layout sizes and the hit test. Legacy mesh path: modifiers get the finished mesh.
class ImageAtlasMat : public SpriteGraphicBase {
public:
    ImageAtlasMat();

    SpriteAtlasTracking& atlasTracking() const override;
    static SpriteAtlasTracking& Tracking();

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
};

}  // namespace Corvina
