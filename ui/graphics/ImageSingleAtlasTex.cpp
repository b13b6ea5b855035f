/*
 * Draws one slice of an atlas texture as a quad and can size the rectangle to that slice. The
 * slice comes from plain fields rather than a sprite, so m_UV and m_Size must be set to match the
 * texture.
 */
#include "ui/graphics/ImageSingleAtlasTex.h"

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "ui/graphics/PackedUV.h"

namespace Corvina {

using engine::Vector3;
using engine::Vector4;

ImageSingleAtlasTex::ImageSingleAtlasTex() : TextureGraphicBase("ImageSingleAtlasTex") { useLegacyMeshGeneration = false; }

void ImageSingleAtlasTex::SetNativeSize() {
    engine::RectTransform* rt = rectTransform();
    if (m_Size.x < 1 || !rt) return;
    // With both anchors at one point, sizeDelta is the actual size rather than an offset from the
    // parent's.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({static_cast<float>(m_Size.x), static_cast<float>(m_Size.y)});
    SetAllDirty();
}

void ImageSingleAtlasTex::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    // The lists are shared by every graphic's rebuild: left as they are, they would
    // draw the previous graphic's mesh.
    vh.Clear();
    if (!mainTex()) return;
    const Vector4 d = GetDrawingDimensions(m_PreserveAspect);
    const Vector4& u = m_UV;
    // The slice (0.5, 0, 1, 0.25) packs size (0.5, 0.25) and origin (0.5, 0).
    const float S = PackedPair(u.z - u.x, u.w - u.y), O = PackedPair(u.x, u.y);
    const engine::Color32 c = color32();
    vh.AddVert(Vector3{d.x, d.y, 0}, c, Vector4{u.x, u.y, S, O});
    vh.AddVert(Vector3{d.x, d.w, 0}, c, Vector4{u.x, u.w, S, O});
    vh.AddVert(Vector3{d.z, d.w, 0}, c, Vector4{u.z, u.w, S, O});
    vh.AddVert(Vector3{d.z, d.y, 0}, c, Vector4{u.z, u.y, S, O});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace Corvina
