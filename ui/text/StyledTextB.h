#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/sdftext/SdfText.h"

namespace Corvina {

// A distance-field text that carries its own face, outline and underlay style and
// hands it to the shader through vertex channels (UV0.zw face, UV1.zw outline,
// UV2 underlay), so texts of different styles share one material. Its text can
// also live in a reusable character buffer that Lua fills from a string's bytes
// without making a host string (coin counters changing every frame). The style
// is packed once, at creation. Main thread only.
class StyledTextB : public engine::sdftext::SdfText {
public:
    enum class UnderlayType { None = 0, Normal = 1, Inner = 2 };
    // The buffer grows in whole multiples of this many characters.
    static constexpr int32_t s_blockSize = 8;

    // Editor fields, read once at creation.
    engine::Color m_faceClr = engine::Color(1, 1, 1, 1);
    float m_faceSoftness = 0.0f;
    float m_faceDilate = 0.0f;
    bool m_outlineEnabled = false;
    engine::Color m_outlineClr = engine::Color(0, 0, 0, 1);
    float m_outlineThickness = 0.0f;
    bool m_underlayEnabled = false;
    UnderlayType m_underlayType = UnderlayType::None;
    engine::Color m_underlayClr = engine::Color(0, 0, 0, 0.5f);
    float m_underlayOffsetX = 0.0f;
    float m_underlayOffsetY = 0.0f;
    float m_underlayDilate = 0.0f;
    float m_underlaySoftness = 0.0f;

    // The packed style as bit patterns (some are NaN patterns: never compute with them).
    const std::array<uint32_t, 2>& faceParamBits() const { return m_faceParam; }
    const std::array<uint32_t, 2>& outlineParamBits() const { return m_outlineParam; }
    const std::array<uint32_t, 4>& underlayParamBits() const { return m_underlayParam; }
    // The per-vertex UV2 values of the last rebuild.
    const std::vector<engine::Vector4>& uv3() const { return uv3_; }

    // The character buffer (null until first filled), its text length and whether
    // the string form lags behind it.
    const std::vector<char16_t>* cText() const { return m_cText ? &*m_cText : nullptr; }
    int32_t validCount() const { return m_validCount; }
    bool isCTextDirty() const { return m_isCTextDirty; }

    // Reading first brings the string up to date from the buffer.
    const std::string& text() override;
    // Sets the text and copies it into the buffer.
    void set_text(std::string value) override;

    // The host form of the Lua operation does nothing: Lua's call reaches
    // SetCText with the string's bytes (see the binding).
    void SetCText_NOGC(const std::string&) {}
    // The text from bytes, one character per byte (single-byte texts such as digits).
    // The bytes are copied; nothing is kept after the call. Nothing happens for an
    // empty span before the buffer exists.
    void SetCText(std::span<const uint8_t> bytes);
    // The buffer from 16-bit characters; sets the length and the dirty flag only.
    void SetCText(std::span<const char16_t> chars);
    // The buffer from the string text; clears the dirty flag.
    void UpdateCText();
    void TryUpdateCText();
    // The string from the buffer when it is dirty.
    void TryUpdateText();

    // Text and buffer from the string (syncTextInputBox is not used).
    void SetText(const std::string& sourceText, bool syncTextInputBox = false);
    using SdfText::SetText;
    // sourceText with its {n:...} placeholders replaced by the arguments: "{" opens,
    // a digit 0..8 picks the argument (8 writes nothing), then "0"s before a "." pad
    // the integer part, a digit 1..9 sets the precision, "0"s after the "." count
    // the precision, "#", "," and ":" are skipped, "}" writes the number.
    void SetText(std::string_view sourceText, float arg0, float arg1 = 0, float arg2 = 0, float arg3 = 0,
                 float arg4 = 0, float arg5 = 0, float arg6 = 0, float arg7 = 0);

    float GetPaddingForMaterial() override;
    float GetPaddingForMaterial(const engine::Material& mat) override;

    void Awake() override;

protected:
    void ParseInputText() override;
    void ModifyMesh() override;

private:
    void ComputePackedParams();
    // Room for n characters at the front of the buffer (grows in blocks, never shrinks).
    std::vector<char16_t>& BufferFor(int32_t n);

    std::array<uint32_t, 2> m_faceParam{};
    std::array<uint32_t, 2> m_outlineParam{};
    std::array<uint32_t, 4> m_underlayParam{};
    std::vector<engine::Vector4> uv3_;
    std::optional<std::vector<char16_t>> m_cText;
    int32_t m_validCount = 0;
    bool m_isCTextDirty = false;
};

}  // namespace Corvina
