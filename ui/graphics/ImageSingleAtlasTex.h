#pragma once
#include <string>

#include "platform/math/Vector2Int.h"
#include "platform/math/Vector4.h"
#include "ui/graphics/TextureGraphicBase.h"

namespace Corvina {

// A texture graphic showing the slice m_UV (x, y lower left; z, w upper right) of
// the atlas texture m_MainTex as one quad, UV0.xy the slice corner and UV0.zw the
// slice as pair(width, height), pair(x, y). Mesh modifiers get the vertex lists.
class ImageSingleAtlasTex : public TextureGraphicBase {
public:
    ImageSingleAtlasTex();

    std::string m_SliceName;  // for the editor and Lua; not drawn
    engine::Vector4 m_UV;
    engine::Vector2Int m_Size;  // the slice's native size
    float _alphaHitTestMinimumThreshold = 0.0f;

    // With m_Size.x of at least 1: anchors collapsed to anchorMin and the size set
    // to m_Size as it stands; otherwise nothing.
    void SetNativeSize();

protected:
    // Without m_MainTex nothing is drawn.
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    float& hitThreshold() override { return _alphaHitTestMinimumThreshold; }
    float hitThreshold() const override { return _alphaHitTestMinimumThreshold; }
};

}  // namespace Corvina
