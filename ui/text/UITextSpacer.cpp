/*
 * Re-spaces the glyphs of a text by editing its mesh vertices. ModifyMesh takes the vertex stream
 * out of the helper, has ApplySpacing shift the quads and puts the stream back. ApplySpacing first
 * measures the line with its gaps, then derives a start position from the alignment and lays the
 * quads side by side from there. Character k is taken to own quad k.
 */
#include "ui/text/UITextSpacer.h"

#include "host/util/StringExtension.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"

namespace Corvina {

namespace {
constexpr int kTextArrayLength = 100;
enum class HAlign { Left, Center, Right, None };
HAlign Horizontal(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::MiddleLeft:
        case engine::TextAnchor::LowerLeft: return HAlign::Left;
        case engine::TextAnchor::UpperCenter:
        case engine::TextAnchor::MiddleCenter:
        case engine::TextAnchor::LowerCenter: return HAlign::Center;
        case engine::TextAnchor::UpperRight:
        case engine::TextAnchor::MiddleRight:
        case engine::TextAnchor::LowerRight: return HAlign::Right;
    }
    return HAlign::None;
}
}  // namespace

void UITextSpacer::Awake() {
    uiVertices.reserve(CountQuadVertices * 16);
    textArray.assign(kTextArrayLength, u'\0');
}

engine::ui::Graphic* UITextSpacer::graphic() {
    // Looked up again for as long as the handle is empty, then reused.
    if (!refGraphic) refGraphic = engine::Handle<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>());
    return refGraphic.get();
}

engine::ui::Text* UITextSpacer::text() {
    if (!refText) refText = engine::Handle<engine::ui::Text>(GetComponent<engine::ui::Text>());
    return refText.get();
}

void UITextSpacer::set_TextSpacing(float value) {
    if (textSpacing == value) return;
    textSpacing = value;
    if (engine::ui::Graphic* g = graphic()) g->SetVerticesDirty();
}

void UITextSpacer::ModifyMesh(engine::ui::VertexHelper& vh) {
    vh.GetUIVertexStream(uiVertices);
    ApplySpacing(uiVertices);
    // Without the clear, the moved quads would be added to the old ones.
    vh.Clear();
    vh.AddUIVertexTriangleStream(uiVertices);
}

void UITextSpacer::ApplySpacing(std::vector<engine::UIVertex>& verts) {
    engine::ui::Text* t = text();
    if (!t) return;
    const HAlign align = Horizontal(t->alignment());
    if (align == HAlign::None || verts.empty()) return;
    engine::RectTransform* rt = t->rectTransform();
    const float lineWidth = rt ? rt->sizeDelta().x : 0.0f;
    if (textArray.empty()) textArray.assign(kTextArrayLength, u'\0');
    const int length = Extensions::StringExtension::ToCharArrayNoGC(t->text(), textArray);
    const int count = static_cast<int>(verts.size());

    float width = 0.0f;
    // Measures up to the first line break, the last quad or, when wrapping, the line width.
    for (int k = 0; k * CountQuadVertices < count && k < length; ++k) {
        if (textArray[size_t(k)] == u'\n') break;
        const int v = k * CountQuadVertices;
        if (v + 1 >= count) break;
        const float w = verts[size_t(v + 1)].position.x - verts[size_t(v)].position.x;
        // The first glyph and zero-width ones add no gap to the measured width: three glyphs 10
        // wide with spacing 2 give 10 + 12 + 12 = 34.
        const float add = w + (w > 0.0f && k > 0 ? textSpacing : 0.0f);
        if (horizontalWrapMode == engine::HorizontalWrapMode::Wrap && width + add > lineWidth) break;
        width += add;
    }
    // The line is centred on x = 0: with width 34 and line width 100 it starts at -17 for centre,
    // -50 for left and 16 for right.
    const float origin = align == HAlign::Center ? -width / 2.0f
                         : align == HAlign::Left ? -lineWidth / 2.0f
                                                 : lineWidth / 2.0f - width;
    float nextX = origin;
    for (int q = 0; q + CountQuadVertices <= count; q += CountQuadVertices) {
        // Moves the whole quad by one amount, which keeps its shape. In the centred example the
        // glyphs start at -17, -5 and 7, and the last ends at 17.
        const float dx = nextX - verts[size_t(q)].position.x;
        for (int i = q; i < q + CountQuadVertices; ++i) verts[size_t(i)].position.x += dx;
        nextX = verts[size_t(q + 1)].position.x + textSpacing;
    }
}

}  // namespace Corvina
