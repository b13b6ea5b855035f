/*
 * Draws a texture as one quad over the pixel-adjusted rectangle. Setters store a value and mark
 * what must be rebuilt; OnPopulateMesh later reads the stored state.
 */
#include "platform/canvas/RawImage.h"

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {

void RawImage::set_texture(std::shared_ptr<Texture> t) {
    if (m_Texture == t) return;
    m_Texture = std::move(t);
    SetAllDirty();
}

void RawImage::set_uvRect(const Rect& r) {
    if (m_UVRect == r) return;
    m_UVRect = r;
    // The texture stays the same, so only the vertices need rebuilding.
    SetVerticesDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const {
    // A destroyed texture may still be held here, so it counts as absent.
    if (m_Texture && !m_Texture->IsDestroyed()) return m_Texture;
    if (auto m = material(); m && m->mainTexture()) return m->mainTexture();
    return Texture2D::whiteTexture();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    auto tex = mainTexture();
    if (!rt || !tex) return;
    // Equal anchors remove the parent's size from the rectangle, leaving sizeDelta as the size:
    // 256 pixels at uvRect width 0.5 give 128.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({tex->width() * m_UVRect.width, tex->height() * m_UVRect.height});
    SetAllDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Rect u = m_UVRect;
    const Color32 c = color32();
    vh.Clear();
    vh.AddVert(Vector3{r.xMin(), r.yMin(), 0.0f}, c, Vector2{u.xMin(), u.yMin()});
    vh.AddVert(Vector3{r.xMin(), r.yMax(), 0.0f}, c, Vector2{u.xMin(), u.yMax()});
    vh.AddVert(Vector3{r.xMax(), r.yMax(), 0.0f}, c, Vector2{u.xMax(), u.yMax()});
    vh.AddVert(Vector3{r.xMax(), r.yMin(), 0.0f}, c, Vector2{u.xMax(), u.yMin()});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine::ui
