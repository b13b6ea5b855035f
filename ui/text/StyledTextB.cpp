/*
 * Keeps three forms of one text in step: the string, the 16-bit buffer and the base class's
 * backing array. Setters raise or clear m_isCTextDirty, which is true while the buffer is newer
 * than the string; text() and set_text() settle it before going on. At layout, ParseInputText
 * refills the backing array from the buffer, unless the formatted SetText has written it directly.
 * Separately, Awake packs the style into bit patterns, and ModifyMesh copies them onto the
 * vertices at each rebuild.
 */
#include "ui/text/StyledTextB.h"

#include <algorithm>
#include <cstring>

#include "host/util/ColorExtension.h"
#include "host/util/FloatExtension.h"
#include "platform/canvas/Canvas.h"
#include "platform/sdftext/SdfPadding.h"
#include "platform/text/Utf16.h"

namespace Corvina {

using Extensions::ColorExtension;
using Extensions::FloatExtension;

namespace {
// Texture coordinates 1 and 2, normal and tangent.
constexpr int kStyledChannels = engine::kShaderChannelTexCoord1 | engine::kShaderChannelTexCoord2 |
                                engine::kShaderChannelNormal | engine::kShaderChannelTangent;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t C32(const engine::Color& c) { return Bits(ColorExtension::EncodeColor32ToFloat(static_cast<engine::Color32>(c))); }
// The first value takes the upper 16 bits: 0.25 and -0.5 give 0x3400B800.
uint32_t Pk(float a, float b) { return FloatExtension::PackHalves(a, b); }
// Stores a packed pattern into a vertex channel untouched.
void Put(float& dst, uint32_t bits) { std::memcpy(&dst, &bits, sizeof bits); }

// Counts UTF-16 units.
struct Counter {
    int32_t n = 0;
    void push_back(char16_t) { ++n; }
};
// Writes UTF-16 units into a buffer known to be long enough.
struct Filler {
    char16_t* out;
    void push_back(char16_t c) { *out++ = c; }
};
}  // namespace

void StyledTextB::Awake() {
    SdfText::Awake();
    // The canvas must pass these channels on, or the values from ModifyMesh would not reach the
    // shader. OR-ing keeps flags that are already set.
    if (engine::Canvas* c = engine::Canvas::FindFor(gameObject()))
        if (c->additionalShaderChannels != kStyledChannels) c->additionalShaderChannels |= kStyledChannels;
    ComputePackedParams();
}

void StyledTextB::ComputePackedParams() {
    m_faceParam = {C32(m_faceClr), Pk(m_faceSoftness, m_faceDilate)};
    m_outlineParam = {C32(m_outlineClr), Bits(m_outlineEnabled ? m_outlineThickness : 0.0f)};
    // The type is moved to the middle of its integer step, so None is packed as 0.5 and Inner as
    // 2.5.
    m_underlayParam = {C32(m_underlayClr), Pk(float(static_cast<int>(m_underlayType)) + 0.5f, m_underlayDilate),
                       Pk(m_underlayOffsetX, m_underlayOffsetY), Bits(m_underlaySoftness)};
}

std::vector<char16_t>& StyledTextB::BufferFor(int32_t n) {
    if (!m_cText || static_cast<int32_t>(m_cText->size()) < n) {
        // Rounds up to whole blocks: 9 gives (9 + 7) / 8 * 8 = 16, while 16 stays 16 and 0 stays
        // 0.
        const int32_t rounded = (n + s_blockSize - 1) / s_blockSize * s_blockSize;
        // Replaces the vector, so the old characters are lost and earlier references into it
        // dangle. Callers write their n characters afterwards.
        m_cText.emplace(static_cast<size_t>(rounded), u'\0');
    }
    return *m_cText;
}

void StyledTextB::SetCText(std::span<const uint8_t> bytes) {
    if (bytes.empty() && !m_cText) return;
    // The cap leaves room below INT32_MAX, so the rounding in BufferFor cannot overflow.
    const auto n = static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX - s_blockSize));
    std::vector<char16_t>& buf = BufferFor(n);
    // Widens each byte without decoding UTF-8, so byte 0xE9 becomes U+00E9.
    for (int32_t i = 0; i < n; ++i) buf[size_t(i)] = char16_t(bytes[size_t(i)]);
    m_validCount = n;
    m_IsTextBackingStringDirty = false;
    m_isCTextDirty = true;
    m_inputSource = engine::sdftext::TextInputSources::TextString;
    MarkChanged();
}

void StyledTextB::SetCText(std::span<const char16_t> chars) {
    const auto n = static_cast<int32_t>(std::min<size_t>(chars.size(), INT32_MAX - s_blockSize));
    std::vector<char16_t>& buf = BufferFor(n);
    std::copy_n(chars.begin(), n, buf.begin());
    m_validCount = n;
    m_isCTextDirty = true;
}

void StyledTextB::UpdateCText() {
    // The base version is needed here: the override would first convert a dirty buffer over the
    // string that is to be copied.
    const std::string& s = SdfText::text();
    // Runs the decoder twice: the first pass finds the length, so the buffer is sized once and
    // Filler needs no bounds check.
    Counter count;
    engine::AppendUtf8AsUtf16(s, count);
    std::vector<char16_t>& buf = BufferFor(count.n);
    Filler fill{buf.data()};
    engine::AppendUtf8AsUtf16(s, fill);
    m_validCount = count.n;
    m_isCTextDirty = false;
}

void StyledTextB::TryUpdateCText() {
    // A dirty buffer holds the newer text, so it must not be overwritten from the older string.
    if (!m_isCTextDirty) UpdateCText();
}

void StyledTextB::TryUpdateText() {
    if (!m_isCTextDirty) return;
    m_text = m_cText ? engine::Utf16ToUtf8({m_cText->data(), size_t(m_validCount)}) : std::string();
    m_isCTextDirty = false;
}

const std::string& StyledTextB::text() {
    TryUpdateText();
    return SdfText::text();
}

void StyledTextB::set_text(std::string value) {
    TryUpdateText();  // compared with what shows, not with a string the buffer replaced
    SdfText::set_text(std::move(value));
    UpdateCText();
}

void StyledTextB::SetText(const std::string& sourceText, bool) {
    PopulateTextBackingArray(sourceText);
    m_text = sourceText;
    m_IsTextBackingStringDirty = false;
    UpdateCText();
    m_inputSource = engine::sdftext::TextInputSources::TextString;
    MarkChanged();
}

// Runs the text through a small state machine: 0 copies characters, 1 follows "{", 2 follows the
// argument digit and 3 follows the ".". For "{0:00.0}" the two zeros after the colon set padding
// to 2, the zero after the point sets precision to 1, and "}" has argument 0 written with them.
void StyledTextB::SetText(std::string_view sourceText, float arg0, float arg1, float arg2, float arg3, float arg4,
                          float arg5, float arg6, float arg7) {
    const float args[8] = {arg0, arg1, arg2, arg3, arg4, arg5, arg6, arg7};
    struct Formatter {
        StyledTextB* self;
        const float* args;
        int state = 0, number = 0, padding = 0, precision = 0, at = 0;
        void push_back(char16_t c) {
            if (c == u'{') {
                state = 1;
                return;
            }
            if (c == u'}') {
                if (number < 8) self->AddFloatToTextBackingArray(args[number], padding, precision, at);
                // Everything is reset so that one placeholder's format does not leak into the
                // next.
                state = number = padding = precision = 0;
                return;
            }
            if (state == 1 && c >= u'0' && c <= u'8') {
                number = c - u'0';
                state = 2;
                return;
            }
            if (state == 2) {
                if (c == u'#' || c == u',' || c == u':') return;
                if (c == u'.') {
                    state = 3;
                    return;
                }
                if (c == u'0') {
                    ++padding;
                    return;
                }
                if (c >= u'1' && c <= u'9') {
                    precision = c - u'0';
                    return;
                }
            }
            if (state == 3 && c == u'0') {
                ++precision;
                return;
            }
            // Characters that no state consumes are copied, even inside braces: "{0.5}" writes 5
            // and then the number.
            self->WriteToTextBackingArray(c, at);
        }
    } f{this, args};
    engine::AppendUtf8AsUtf16(sourceText, f);
    // Writing advances the index it is given, so a copy is used and f.at stays the text length.
    int end = f.at;
    WriteToTextBackingArray(u'\0', end);  // the terminator, not counted
    m_TextBackingArrayCount = f.at;
    m_IsTextBackingStringDirty = true;
    m_inputSource = engine::sdftext::TextInputSources::SetText;
    PopulateTextProcessingArray();
    MarkChanged();
}

void StyledTextB::ParseInputText() {
    using engine::sdftext::TextInputSources;
    // These sources keep their text in the buffer; the formatted SetText has already filled both
    // arrays.
    if (m_inputSource == TextInputSources::TextString || m_inputSource == TextInputSources::TextInputBox) {
        if (m_cText) PopulateTextBackingArray(std::span<const char16_t>(m_cText->data(), size_t(m_validCount)), 0, m_validCount);
        else m_TextBackingArrayCount = 0;
        PopulateTextProcessingArray();
    }
    SetArraySizes();
}

void StyledTextB::ModifyMesh() {
    engine::sdftext::SdfMeshInfo& info = m_textInfo.meshInfo[0];
    const size_t n = info.uvs0.size();
    if (uv3_.size() != n) uv3_ = std::vector<engine::Vector4>(n);
    for (size_t i = 0; i < n; ++i) {
        Put(info.uvs0[i].z, m_faceParam[0]);
        Put(info.uvs0[i].w, m_faceParam[1]);
        Put(info.uvs1[i].z, m_outlineParam[0]);
        Put(info.uvs1[i].w, m_outlineParam[1]);
        Put(uv3_[i].x, m_underlayParam[0]);
        Put(uv3_[i].y, m_underlayParam[1]);
        Put(uv3_[i].z, m_underlayParam[2]);
        Put(uv3_[i].w, m_underlayParam[3]);
    }
    info.mesh.uvs[2] = uv3_;
}

float StyledTextB::GetPaddingForMaterial() {
    const std::shared_ptr<engine::Material> mat = sharedMaterial();
    if (!mat) return m_padding = 0.0f;
    return GetPaddingForMaterial(*mat);
}

// Reads the style fields at each call, so a later change to them affects the padding but not the
// packed values.
float StyledTextB::GetPaddingForMaterial(const engine::Material& mat) {
    using namespace engine::sdftext;
    SdfStyleExtents s;
    s.faceSoftness = m_faceSoftness;
    s.faceDilate = m_faceDilate;
    s.outlineThickness = m_outlineThickness;
    if (m_underlayEnabled) {
        s.underlayOffsetX = m_underlayOffsetX;
        s.underlayOffsetY = m_underlayOffsetY;
        s.underlaySoftness = m_underlaySoftness;
        s.underlayDilate = m_underlayDilate;
    }
    const std::shared_ptr<engine::Material> shared = sharedMaterial();
    m_isMaskingEnabled = shared && IsMaskingMaterial(*shared);
    m_isSDFShader = IsDistanceFieldMaterial(mat);
    m_padding = GetSdfPadding(mat, s, m_enableExtraPadding, m_isUsingBold, m_isMaskingEnabled, m_isSDFShader);
    return m_padding;
}

}  // namespace Corvina
