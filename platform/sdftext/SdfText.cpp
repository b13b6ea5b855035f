/*
 * Turns text and its style settings into one quad per visible glyph and hands the mesh to the
 * canvas renderer. Setters store a value and mark the component changed; the work waits for
 * UpdateGeometry. Characters pass through two arrays: a backing array that is written to and a
 * processing array that layout reads. Strings are converted into them at each rebuild, while
 * character arrays fill both as soon as they are set. The mesh lists are sized from the processing
 * array, so parsing has to come before the geometry step.
 */
#include "platform/sdftext/SdfText.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Texture2D.h"
#include "platform/sdftext/SdfPadding.h"
#include "platform/text/Utf16.h"

namespace engine::sdftext {

namespace {
// Texture coordinate 1, normal and tangent.
constexpr int kTextChannels = kShaderChannelTexCoord1 | kShaderChannelNormal | kShaderChannelTangent;
// Digits a written number may have: a float's integer part and a sane precision.
constexpr int kMaxDigits = 40;
}  // namespace

SdfText::SdfText() { useLegacyMeshGeneration = false; }

void SdfText::Awake() {
    ui::MaskableGraphic::Awake();
    // The channels are ORed in, so those already requested on the canvas stay set.
    if (Canvas* c = Canvas::FindFor(gameObject())) c->additionalShaderChannels |= kTextChannels;
}

void SdfText::OnEnable() {
    ui::MaskableGraphic::OnEnable();
    ListenToFont();
}

void SdfText::OnDisable() {
    // Listening stops while disabled. OnEnable subscribes again with the font held at that time,
    // so a font assigned in between is picked up there.
    fontListener_.Reset();
    ui::MaskableGraphic::OnDisable();
}

void SdfText::ListenToFont() {
    // The callback captures a handle and checks it on each call, so a notification that finds the
    // component gone does nothing.
    fontListener_.Listen(m_fontAsset ? m_fontAsset->sourceFont() : nullptr, [self = Handle<SdfText>(this)] {
        if (SdfText* t = self.get()) t->MarkChanged();
    });
}

void SdfText::MarkChanged() {
    m_havePropertiesChanged = true;
    SetVerticesDirty();
    SetLayoutDirty();
}

const std::string& SdfText::text() {
    // SetCharArray leaves the string stale and only sets the flag, so the conversion to UTF-8 is
    // paid for once, and only if somebody reads the string.
    if (m_IsTextBackingStringDirty) {
        m_text = TextBackingArrayToString();
        m_IsTextBackingStringDirty = false;
    }
    return m_text;
}

void SdfText::set_text(std::string value) {
    // Equal strings are not enough to skip the work. After set_text("start") and SetCharArray of
    // "Hello", m_text may still hold "start" while "Hello" is shown, so setting "start" again must
    // go through.
    if (!m_IsTextBackingStringDirty && m_inputSource == TextInputSources::TextString && m_text == value) return;
    m_text = std::move(value);
    // Left set, the flag would make the next read of text() replace the new string with the old
    // array contents.
    m_IsTextBackingStringDirty = false;
    m_inputSource = TextInputSources::TextString;
    MarkChanged();
}

void SdfText::SetCharArray(std::span<const char16_t> sourceText, int start, int length) {
    PopulateTextBackingArray(sourceText, start, length);
    m_IsTextBackingStringDirty = true;
    m_inputSource = TextInputSources::SetTextArray;
    // The parse step does nothing for this source, so the processing array has to be filled here.
    // It also makes processedText() current before the next rebuild.
    PopulateTextProcessingArray();
    MarkChanged();
}

void SdfText::set_font(std::shared_ptr<SdfFontAsset> f) {
    if (m_fontAsset == f) return;
    m_fontAsset = std::move(f);
    // An inactive text does not subscribe here; OnEnable does it.
    if (isActiveAndEnabled()) ListenToFont();
    MarkChanged();
    // Without an assigned material the one drawn with comes from the font asset, so a new font can
    // change it.
    SetMaterialDirty();
}

void SdfText::set_fontSharedMaterial(std::shared_ptr<Material> m) {
    if (m_sharedMaterial == m) return;
    m_sharedMaterial = std::move(m);
    MarkChanged();  // the padding follows the material
    SetMaterialDirty();
}

void SdfText::set_fontSize(float s) {
    if (m_fontSize == s) return;
    m_fontSize = s;
    MarkChanged();
}

void SdfText::set_alignment(TextAnchor a) {
    if (m_alignment == a) return;
    m_alignment = a;
    MarkChanged();
}

void SdfText::set_enableWordWrapping(bool on) {
    if (m_enableWordWrapping == on) return;
    m_enableWordWrapping = on;
    MarkChanged();
}

void SdfText::set_lineSpacing(float s) {
    if (m_lineSpacing == s) return;
    m_lineSpacing = s;
    MarkChanged();
}

void SdfText::set_extraPadding(bool on) {
    if (m_enableExtraPadding == on) return;
    m_enableExtraPadding = on;
    MarkChanged();
}

void SdfText::set_isBold(bool on) {
    if (m_isUsingBold == on) return;
    m_isUsingBold = on;
    MarkChanged();
}

std::shared_ptr<Material> SdfText::sharedMaterial() const {
    // A destroyed material can still be held by the pointer, so it is passed over in favour of the
    // font asset's.
    if (m_sharedMaterial && !m_sharedMaterial->IsDestroyed()) return m_sharedMaterial;
    if (m_fontAsset && m_fontAsset->material()) return m_fontAsset->material();
    return nullptr;
}

std::shared_ptr<Material> SdfText::material() const {
    if (auto m = sharedMaterial()) return m;
    return defaultMaterial();
}

std::shared_ptr<Texture> SdfText::mainTexture() const {
    if (m_fontAsset) return m_fontAsset->atlasTexture();
    return Texture2D::whiteTexture();
}

float SdfText::GetPaddingForMaterial() {
    const std::shared_ptr<Material> mat = sharedMaterial();
    if (!mat) return m_padding = 0.0f;
    return GetPaddingForMaterial(*mat);
}

float SdfText::GetPaddingForMaterial(const Material& mat) {
    const std::shared_ptr<Material> shared = sharedMaterial();
    // Masking is judged on the shared material even when mat is another one; the shader kind and
    // the style lengths come from mat.
    m_isMaskingEnabled = shared && IsMaskingMaterial(*shared);
    m_isSDFShader = IsDistanceFieldMaterial(mat);
    m_padding = GetSdfPadding(mat, SdfStyleExtents::FromMaterial(mat), m_enableExtraPadding, m_isUsingBold,
                              m_isMaskingEnabled, m_isSDFShader);
    return m_padding;
}

void SdfText::WriteToTextBackingArray(char16_t c, int& writeIndex) {
    if (writeIndex < 0) writeIndex = 0;
    // Growth is by doubling from 16 entries: a write at index 16 into a full array of 16 makes it
    // 32. resize keeps the characters already written.
    if (size_t(writeIndex) >= m_TextBackingArray.size()) m_TextBackingArray.resize(std::max<size_t>(16, size_t(writeIndex) * 2));
    m_TextBackingArray[size_t(writeIndex++)] = c;
}

namespace {
// Pushes into the backing array through its writer.
struct BackingWriter {
    // The converter appends through push_back, so this type gives it that one method and counts
    // the code units in index.
    SdfText* self;
    int index;
    void (*write)(SdfText*, char16_t, int&);
    void push_back(char16_t c) { write(self, c, index); }
};
}  // namespace

void SdfText::PopulateTextBackingArray(std::string_view utf8) {
    // The lambda is made inside the member function because the array writer is protected and the
    // helper type could not call it itself.
    BackingWriter w{this, 0, [](SdfText* t, char16_t c, int& i) { t->WriteToTextBackingArray(c, i); }};
    AppendUtf8AsUtf16(utf8, w);
    m_TextBackingArrayCount = w.index;
}

void SdfText::PopulateTextBackingArray(std::span<const char16_t> source, int start, int length) {
    const int n = static_cast<int>(source.size());
    // start is clamped first, so length can then be limited to what is left. With 7 characters,
    // start 5 and length 100 give length 2; a negative value becomes 0.
    start = std::clamp(start, 0, n);
    length = std::clamp(length, 0, n - start);
    int w = 0;
    for (int i = 0; i < length; ++i) WriteToTextBackingArray(source[size_t(start + i)], w);
    m_TextBackingArrayCount = w;
}

void SdfText::PopulateTextProcessingArray() {
    const size_t n = size_t(std::max(0, m_TextBackingArrayCount));
    // The array never shrinks, so entries past the count may be left over from a longer text.
    // Readers must go by m_TextProcessingCount.
    if (m_TextProcessingArray.size() < n) m_TextProcessingArray.resize(std::max(n, m_TextProcessingArray.size() * 2));
    std::copy_n(m_TextBackingArray.begin(), n, m_TextProcessingArray.begin());
    m_TextProcessingCount = int(n);
}

std::string SdfText::TextBackingArrayToString() const {
    return Utf16ToUtf8({m_TextBackingArray.data(), size_t(std::max(0, m_TextBackingArrayCount))});
}

void SdfText::AddFloatToTextBackingArray(float value, int padding, int precision, int& writeIndex) {
    // Padding is held to kMaxDigits because the zeros are written into the fixed digits buffer
    // below.
    padding = std::clamp(padding, 0, kMaxDigits);
    precision = std::clamp(precision, 0, 9);
    if (std::isnan(value)) {
        // Iterating over the literal also visits its terminating zero, which the test on c keeps
        // out of the text.
        for (char16_t c : u"NaN") if (c) WriteToTextBackingArray(c, writeIndex);
        return;
    }
    if (std::isinf(value)) {
        if (value < 0) WriteToTextBackingArray(u'-', writeIndex);
        for (char16_t c : u"Infinity") if (c) WriteToTextBackingArray(c, writeIndex);
        return;
    }
    double scale = 1.0;
    for (int i = 0; i < precision; ++i) scale *= 10.0;
    // Rounding happens once on the scaled value, so a carry reaches the integer part: 9.996 with
    // two decimals gives 1000, split into whole 10 and frac 0.
    const double rounded = std::round(std::fabs(double(value)) * scale);
    double whole = std::floor(rounded / scale);
    double frac = rounded - whole * scale;
    // A negative value that rounds to zero gets no sign: -0.004 with two decimals is written as
    // 0.00.
    if (value < 0 && rounded != 0.0) WriteToTextBackingArray(u'-', writeIndex);
    char16_t digits[kMaxDigits + 8];
    int n = 0;
    // Digits are collected lowest first and written out in reverse. The loop body runs at least
    // once, so zero still yields one digit; 7 with padding 3 collects 7, 0, 0 and is written as
    // 007.
    do {
        digits[n++] = char16_t(u'0' + int(std::fmod(whole, 10.0)));
        whole = std::floor(whole / 10.0);
    } while (whole > 0.0 && n < kMaxDigits);
    while (n < padding) digits[n++] = u'0';
    while (n > 0) WriteToTextBackingArray(digits[--n], writeIndex);
    if (precision == 0) return;
    WriteToTextBackingArray(u'.', writeIndex);
    // Filling from the last place keeps leading zeros: for 1.05 with two decimals frac is 5, which
    // gives 5 and then 0, written as 05.
    for (int i = precision - 1; i >= 0; --i) {
        digits[i] = char16_t(u'0' + int(std::fmod(frac, 10.0)));
        frac = std::floor(frac / 10.0);
    }
    for (int i = 0; i < precision; ++i) WriteToTextBackingArray(digits[i], writeIndex);
}

void SdfText::ParseInputText() {
    switch (m_inputSource) {
        case TextInputSources::TextString:
        case TextInputSources::TextInputBox:
            // The string is converted again at every rebuild, so a changed m_text needs no further
            // bookkeeping.
            PopulateTextBackingArray(m_text);
            PopulateTextProcessingArray();
            break;
        case TextInputSources::SetText:
        case TextInputSources::SetTextArray:
            break;  // the set operation filled the arrays
    }
    SetArraySizes();
}

void SdfText::SetArraySizes() {
    const int needed = m_TextProcessingCount;
    // Capacity only grows, which keeps the lists and the fixed triangle indices valid for shorter
    // texts.
    if (needed <= capacity_) return;
    // Doubling starts at 8 characters: 4 characters get 8, and 9 get 16.
    int cap = std::max(8, capacity_);
    while (cap < needed) cap *= 2;
    capacity_ = cap;
    SdfMeshInfo& info = m_textInfo.meshInfo[0];
    const size_t verts = size_t(cap) * 4;
    info.vertices.assign(verts, Vector3{});
    info.uvs0.assign(verts, Vector4{});
    info.uvs1.assign(verts, Vector4{});
    info.colors32.assign(verts, Color32{0, 0, 0, 0});
    info.triangles.resize(size_t(cap) * 6);
    for (int q = 0; q < cap; ++q) {
        const int v = q * 4;
        int* t = &info.triangles[size_t(q) * 6];
        // Two triangles share the diagonal from corner 0 to corner 2. Unused quads have all
        // corners at zero, so their triangles cover no area.
        t[0] = v; t[1] = v + 1; t[2] = v + 2; t[3] = v + 2; t[4] = v + 3; t[5] = v;
    }
    // Normals and tangents go straight into the mesh and are set only when capacity grows; the
    // upload leaves them alone, so they last between rebuilds.
    info.mesh.normals.assign(verts, Vector3{0.0f, 0.0f, -1.0f});
    info.mesh.tangents.assign(verts, Vector4{-1.0f, 0.0f, 0.0f, 1.0f});
}

void SdfText::GenerateTextMesh() {
    SdfMeshInfo& info = m_textInfo.meshInfo[0];
    // Clear what the last rebuild used.
    std::fill_n(info.vertices.begin(), info.vertexCount, Vector3{});
    std::fill_n(info.uvs0.begin(), info.vertexCount, Vector4{});
    std::fill_n(info.uvs1.begin(), info.vertexCount, Vector4{});
    std::fill_n(info.colors32.begin(), info.vertexCount, Color32{0, 0, 0, 0});
    // Reset before the early return below, so a text that cannot be laid out reports no vertices.
    info.vertexCount = 0;
    m_textInfo.characterCount = m_TextProcessingCount;
    m_textInfo.visibleCharacterCount = 0;
    RectTransform* rt = rectTransform();
    if (!m_fontAsset || !rt || m_fontAsset->sourceFont()->IsDestroyed()) return;
    const Rect r = rt->rect();
    TextGenerationSettings s;
    s.font = m_fontAsset->sourceFont().get();
    s.fontSize = m_fontSize;
    s.lineSpacing = m_lineSpacing;
    s.textAnchor = m_alignment;
    s.horizontalOverflow = m_enableWordWrapping ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.generationExtents = {r.width, r.height};
    s.pivot = rt->pivot();
    s.renderMode = GlyphRenderMode::DistanceField;
    s.rasterSize = m_fontAsset->samplingPointSize();
    generator_.Populate(processedText(), s);

    // Converts atlas texels to layout units: size 20 from a sampling size of 40 gives 0.5.
    const float unitsPerTexel = m_fontSize / float(m_fontAsset->samplingPointSize());
    // Glyph fields carry the spread around the outline; the quad shows padding of it.
    const float inset = std::max(0.0f, float(Font::kDistanceSpread) - std::min(m_padding, float(Font::kDistanceSpread)));
    const auto& atlas = m_fontAsset->atlasTexture();
    // The same inset is taken off in texture coordinates here and in units in dx. Both must change
    // together, or the glyph would be stretched inside its quad. Padding of the full spread or
    // more makes them zero and shows the whole field.
    const float du = inset / float(atlas->width()), dv = inset / float(atlas->height());
    const float dx = inset * unitsPerTexel;
    const Color32 c = color32();
    // An empty rectangle is treated as size 1 to keep the normalised coordinates free of a
    // division by zero.
    const float w = r.width != 0.0f ? r.width : 1.0f, h = r.height != 0.0f ? r.height : 1.0f;
    int q = 0;
    for (const GlyphQuad& g : generator_.quads()) {
        // Glyphs without width, such as a space, take no slot, so quads are packed and q is not a
        // character index. The capacity test keeps writes inside the lists.
        if (g.xMax <= g.xMin || q >= capacity_) continue;
        const float x0 = g.xMin + dx, x1 = g.xMax - dx, y0 = g.yMin + dx, y1 = g.yMax - dx;
        const float u0 = g.uvMin.x + du, u1 = g.uvMax.x - du, v0 = g.uvMin.y + dv, v1 = g.uvMax.y - dv;
        const Vector3 pos[4] = {{x0, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}, {x1, y0, 0.0f}};
        const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
        for (int k = 0; k < 4; ++k) {
            const size_t i = size_t(q) * 4 + size_t(k);
            info.vertices[i] = pos[k];
            info.uvs0[i] = {uv[k].x, uv[k].y, 0.0f, unitsPerTexel};
            info.uvs1[i] = {(pos[k].x - r.x) / w, (pos[k].y - r.y) / h, 0.0f, 0.0f};
            info.colors32[i] = c;
        }
        ++q;
    }
    m_textInfo.visibleCharacterCount = q;
    info.vertexCount = q * 4;
}

void SdfText::UploadMesh() {
    SdfMeshInfo& info = m_textInfo.meshInfo[0];
    Mesh& mesh = info.mesh;
    // Whole lists are copied, zeroed tail included, so the mesh's vertex count follows capacity
    // and not the text length. Anything the hook wrote into these channels of the mesh itself is
    // overwritten.
    mesh.vertices = info.vertices;
    mesh.uvs[0] = info.uvs0;
    mesh.uvs[1] = info.uvs1;
    mesh.colors32 = info.colors32;
    mesh.triangles = info.triangles;
    if (CanvasRenderer* cr = canvasRenderer()) cr->meshForUpdate().CopyFrom(mesh);
}

void SdfText::UpdateGeometry() {
    // Padding comes first because the geometry step reads m_padding to decide how far each quad is
    // cut back.
    GetPaddingForMaterial();
    ParseInputText();
    GenerateTextMesh();
    ModifyMesh();
    UploadMesh();
    m_havePropertiesChanged = false;
}

void SdfText::ForceMeshUpdate() {
    if (!canvasRenderer()) return;
    UpdateGeometry();
}

}  // namespace engine::sdftext
