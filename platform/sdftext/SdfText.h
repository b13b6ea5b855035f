#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/MaskableGraphic.h"
#include "platform/render/Mesh.h"
#include "platform/sdftext/SdfFontAsset.h"
#include "platform/text/FontRebuildSubscription.h"
#include "platform/text/TextGenerator.h"

namespace engine::sdftext {

// Where the text of the next rebuild comes from.
enum class TextInputSources { TextInputBox = 0, SetText = 1, SetTextArray = 2, TextString = 3 };

// The geometry of one sub-mesh (the primary font's is the only one), as the
// mesh hook sees it. The lists hold four vertices per character of capacity,
// unused ones zero, so texts of changing length reuse them; vertexCount counts
// the used ones.
struct SdfMeshInfo {
    std::vector<Vector3> vertices;
    std::vector<Vector4> uvs0;  // x, y: atlas coordinates; z 0; w: units per sampled texel
    std::vector<Vector4> uvs1;  // x, y: position normalised in the rectangle; z, w 0
    std::vector<Color32> colors32;
    std::vector<int> triangles;
    int vertexCount = 0;
    // What the canvas renderer receives: the lists above are copied into it after
    // the mesh hook; channels the hook writes into it directly stay.
    Mesh mesh;
};

struct SdfTextInfo {
    int characterCount = 0;         // characters parsed
    int visibleCharacterCount = 0;  // characters with a glyph quad
    std::vector<SdfMeshInfo> meshInfo = std::vector<SdfMeshInfo>(1);
};

// The UI text component of the distance-field text: text from a string or from
// character arrays, laid out with the font asset's glyph fields sampled at its
// sampling size and scaled to fontSize, one quad per visible character (corners
// lower left, upper left, upper right, lower right), each quad reaching padding
// texels past the outline. A rebuild runs: padding, the parse step, layout, the
// mesh hook, upload. Subclasses may override the text property, the parse step,
// the padding rule, the float writer and the mesh hook. Main thread only.
class SdfText : public ui::MaskableGraphic {
public:
    SdfText();

    // The string form of the text (brought up to date from the backing array
    // when a set operation left it behind).
    virtual const std::string& text();
    // Stores the string; the next rebuild parses it.
    virtual void set_text(std::string value);
    // Text from a range of a character array (input source set-text-array).
    void SetCharArray(std::span<const char16_t> sourceText, int start, int length);
    // The same from a string builder's characters.
    void SetText(std::u16string_view sourceText, int start, int length) {
        SetCharArray({sourceText.data(), sourceText.size()}, start, length);
    }

    const std::shared_ptr<SdfFontAsset>& font() const { return m_fontAsset; }
    void set_font(std::shared_ptr<SdfFontAsset> f);
    // The material assigned (null: the font asset's).
    const std::shared_ptr<Material>& fontSharedMaterial() const { return m_sharedMaterial; }
    void set_fontSharedMaterial(std::shared_ptr<Material> m);
    float fontSize() const { return m_fontSize; }
    void set_fontSize(float s);
    TextAnchor alignment() const { return m_alignment; }
    void set_alignment(TextAnchor a);
    bool enableWordWrapping() const { return m_enableWordWrapping; }
    void set_enableWordWrapping(bool on);
    float lineSpacing() const { return m_lineSpacing; }
    void set_lineSpacing(float s);
    bool extraPadding() const { return m_enableExtraPadding; }
    void set_extraPadding(bool on);
    bool isBold() const { return m_isUsingBold; }
    void set_isBold(bool on);

    // The material drawn with: the assigned one, else the font asset's, else the default.
    std::shared_ptr<Material> material() const override;
    void set_material(std::shared_ptr<Material> m) override { set_fontSharedMaterial(std::move(m)); }
    std::shared_ptr<Material> sharedMaterial() const;
    // The font asset's distance-field atlas (white without a font asset).
    std::shared_ptr<Texture> mainTexture() const override;

    // Padding for the shared material (0 without one), stored as padding().
    virtual float GetPaddingForMaterial();
    // Padding for mat with its own values, stored as padding().
    virtual float GetPaddingForMaterial(const Material& mat);
    float padding() const { return m_padding; }

    const SdfTextInfo& textInfo() const { return m_textInfo; }
    // Parses and lays out now (the canvas update does it for dirty texts).
    void ForceMeshUpdate();
    bool havePropertiesChanged() const { return m_havePropertiesChanged; }
    TextInputSources inputSource() const { return m_inputSource; }
    // The characters the last parse laid out.
    std::u16string_view processedText() const { return {m_TextProcessingArray.data(), size_t(m_TextProcessingCount)}; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void UpdateGeometry() override;
    // The parse step: fills the processing array for the input source, then sizes the arrays.
    virtual void ParseInputText();
    // Called after the geometry of a rebuild is made and before it is uploaded.
    virtual void ModifyMesh() {}
    // Writes value with at least padding integer digits and precision decimals
    // (rounded half away from zero) into the backing array at writeIndex, advancing it.
    virtual void AddFloatToTextBackingArray(float value, int padding, int precision, int& writeIndex);

    // Backing array writers; each keeps room for what it writes.
    void PopulateTextBackingArray(std::string_view utf8);
    void PopulateTextBackingArray(std::span<const char16_t> source, int start, int length);
    void WriteToTextBackingArray(char16_t c, int& writeIndex);
    // The processing array from the backing array.
    void PopulateTextProcessingArray();
    // Grows the character and mesh lists to hold the processing array.
    void SetArraySizes();
    // The backing array's text as a string.
    std::string TextBackingArrayToString() const;
    // Properties changed: layout again at the next canvas update.
    void MarkChanged();

    std::string m_text;
    std::shared_ptr<SdfFontAsset> m_fontAsset;
    std::shared_ptr<Material> m_sharedMaterial;
    float m_fontSize = 36.0f;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_enableWordWrapping = true;
    float m_lineSpacing = 1.0f;
    bool m_enableExtraPadding = false;
    bool m_isUsingBold = false;

    std::vector<char16_t> m_TextBackingArray = std::vector<char16_t>(16);
    int m_TextBackingArrayCount = 0;
    bool m_IsTextBackingStringDirty = false;  // the backing array holds text m_text has not
    std::vector<char16_t> m_TextProcessingArray = std::vector<char16_t>(16);
    int m_TextProcessingCount = 0;
    TextInputSources m_inputSource = TextInputSources::TextString;
    bool m_havePropertiesChanged = true;
    float m_padding = 0.0f;
    bool m_isMaskingEnabled = false;
    bool m_isSDFShader = false;
    SdfTextInfo m_textInfo;

private:
    void GenerateTextMesh();
    void UploadMesh();
    void ListenToFont();

    TextGenerator generator_;
    FontRebuildSubscription fontListener_;
    int capacity_ = 0;  // characters the mesh lists hold
};

}  // namespace engine::sdftext
