/*
 * Draws a string as textured glyph quads. Setters ignore equal values and otherwise mark the mesh
 * and layout dirty; OnPopulateMesh later converts the text to UTF-16, lets the generator lay it
 * out in the rectangle, and emits one quad per glyph. While enabled, the text listens to its font,
 * so that a changed atlas rebuilds the quads.
 */
#include "platform/canvas/Text.h"

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/render/Texture2D.h"
#include "platform/text/Utf16.h"

namespace engine::ui {


// Modifiers of a text edit its glyph quads as vertex lists.
Text::Text() { useLegacyMeshGeneration = false; }

void Text::Changed() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_text(std::string t) {
    if (m_Text == t) return;
    m_Text = std::move(t);
    Changed();
}

void Text::set_fontSize(int size) {
    if (m_FontSize == size) return;
    m_FontSize = size;
    Changed();
}

void Text::set_font(std::shared_ptr<Font> f) {
    if (m_Font == f) return;
    m_Font = std::move(f);
    // A disabled text doesn't listen yet; OnEnable subscribes it to whichever font is set by then.
    if (isActiveAndEnabled()) ListenToFont();
    Changed();
    // Another font brings another atlas texture, which mainTexture takes from the font.
    SetMaterialDirty();
}

void Text::set_alignment(TextAnchor a) {
    if (m_Alignment == a) return;
    m_Alignment = a;
    Changed();
}

void Text::set_lineSpacing(float s) {
    if (m_LineSpacing == s) return;
    m_LineSpacing = s;
    Changed();
}

void Text::set_horizontalOverflow(HorizontalWrapMode m) {
    if (m_HorizontalOverflow == m) return;
    m_HorizontalOverflow = m;
    Changed();
}

void Text::set_verticalOverflow(VerticalWrapMode m) {
    if (m_VerticalOverflow == m) return;
    m_VerticalOverflow = m;
    Changed();
}

void Text::set_supportRichText(bool on) {
    if (m_RichText == on) return;
    m_RichText = on;
    Changed();
}

std::shared_ptr<Font> Text::activeFont() const {
    if (m_Font && !m_Font->IsDestroyed()) return m_Font;
    // The default font stands in only when none was set. A font that was set and then destroyed
    // gives null, and the text draws nothing.
    return m_Font ? nullptr : Font::GetDefault();
}

std::shared_ptr<Texture> Text::mainTexture() const {
    if (auto f = activeFont()) return f->texture();
    return Texture2D::whiteTexture();
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    // Falls back to 1 without a canvas or when the scale is zero, negative, infinite or NaN, so
    // the generator gets a positive finite scale.
    return c && c->scaleFactor > 0.0f && std::isfinite(c->scaleFactor) ? c->scaleFactor : 1.0f;
}

void Text::ListenToFont() {
    // The atlas grew: every text on this font drew with coordinates that moved.
    fontListener_.Listen(activeFont(), [self = Handle<Text>(this)] {
        // The callback holds a handle instead of this, so it does nothing once the text is gone.
        // Glyph sizes are unaffected, so the layout isn't marked dirty.
        if (Text* t = self.get()) t->SetVerticesDirty();
    });
}

void Text::OnEnable() {
    MaskableGraphic::OnEnable();
    ListenToFont();
}

void Text::OnDisable() {
    fontListener_.Reset();
    MaskableGraphic::OnDisable();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    // Cleared before the early return, so a text without a font ends up with an empty mesh and not
    // its previous glyphs.
    vh.Clear();
    const std::shared_ptr<Font> font = activeFont();
    RectTransform* rt = rectTransform();
    if (!font || !rt) return;
    TextGenerationSettings s;
    s.font = font.get();
    s.fontSize = m_FontSize;
    s.lineSpacing = m_LineSpacing;
    s.textAnchor = m_Alignment;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    const Rect r = rt->rect();
    s.generationExtents = {r.width, r.height};
    s.pivot = rt->pivot();
    s.scaleFactor = pixelsPerUnit();
    // The buffer is a member reused between rebuilds, and the conversion appends, so old text must
    // be cleared first.
    utf16_.clear();
    AppendUtf8AsUtf16(m_Text, utf16_);
    generator_.Populate(utf16_, s);
    const Color32 c = color32();
    UIVertex quad[4];
    for (const GlyphQuad& q : generator_.quads()) {
        // Corners run top left, top right, bottom right, bottom left, each paired with the
        // matching atlas corner: yMax goes with uvMax.y. The array is reused, so every corner is
        // rewritten for each glyph.
        quad[0].position = {q.xMin, q.yMax, 0.0f};
        quad[0].uv0 = {q.uvMin.x, q.uvMax.y, 0.0f, 0.0f};
        quad[1].position = {q.xMax, q.yMax, 0.0f};
        quad[1].uv0 = {q.uvMax.x, q.uvMax.y, 0.0f, 0.0f};
        quad[2].position = {q.xMax, q.yMin, 0.0f};
        quad[2].uv0 = {q.uvMax.x, q.uvMin.y, 0.0f, 0.0f};
        quad[3].position = {q.xMin, q.yMin, 0.0f};
        quad[3].uv0 = {q.uvMin.x, q.uvMin.y, 0.0f, 0.0f};
        for (auto& v : quad) v.color = c;
        vh.AddUIVertexQuad(quad);
    }
}

}  // namespace engine::ui
