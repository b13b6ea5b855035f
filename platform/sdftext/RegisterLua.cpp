/*
 * Binds the font asset and the text component to Lua, each with the base class it inherits from.
 * Texts are bound under two sets of names, the public ones and the serialized ones prefabs use,
 * and both run the same accessors, so a write through either has the same effect.
 */
#include "platform/sdftext/RegisterLua.h"

#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "platform/sdftext/SdfText.h"

namespace engine::sdftext {

void RegisterSdfTextLua(lua::Registry& r) {
    // No setters are given here, so these three are bound for reading only.
    r.Class<SdfFontAsset, Object>("Engine.SdfFontAsset")
        .Property("sourceFont", [](SdfFontAsset& a) { return a.sourceFont().get(); })
        .Property("samplingPointSize", &SdfFontAsset::samplingPointSize)
        .Property("material", [](SdfFontAsset& a) { return a.material().get(); });
    // Kept in variables because each is registered twice below.
    auto text = [](SdfText& t) { return t.text(); };
    auto setText = [](SdfText& t, std::string s) { t.set_text(std::move(s)); };
    auto font = [](SdfText& t) { return t.font().get(); };
    // Object getters hand Lua a raw pointer; the setters go back through SharedFrom to get the
    // shared pointer that the component takes.
    auto setFont = [](SdfText& t, SdfFontAsset* f) { t.set_font(SharedFrom(f)); };
    auto mat = [](SdfText& t) { return t.fontSharedMaterial().get(); };
    auto setMat = [](SdfText& t, Material* m) { t.set_fontSharedMaterial(SharedFrom(m)); };
    // The computed values padding and havePropertiesChanged have no setter. GetPaddingForMaterial
    // is wrapped in a lambda so that Lua calls it without arguments. Bold is reachable only by its
    // serialized name.
    r.Class<SdfText, ui::MaskableGraphic>("Engine.SdfText")
        .Property("text", text, setText)
        .Property("font", font, setFont)
        .Property("fontSharedMaterial", mat, setMat)
        .Property("fontSize", &SdfText::fontSize, &SdfText::set_fontSize)
        .Property("alignment", &SdfText::alignment, &SdfText::set_alignment)
        .Property("enableWordWrapping", &SdfText::enableWordWrapping, &SdfText::set_enableWordWrapping)
        .Property("lineSpacing", &SdfText::lineSpacing, &SdfText::set_lineSpacing)
        .Property("extraPadding", &SdfText::extraPadding, &SdfText::set_extraPadding)
        .Property("padding", &SdfText::padding)
        .Property("havePropertiesChanged", &SdfText::havePropertiesChanged)
        .Method("ForceMeshUpdate", &SdfText::ForceMeshUpdate)
        .Method("GetPaddingForMaterial", [](SdfText& t) { return t.GetPaddingForMaterial(); })
        // The serialized fields, as prefabs name them.
        .Property("m_text", text, setText)
        .Property("m_fontAsset", font, setFont)
        .Property("m_sharedMaterial", mat, setMat)
        .Property("m_fontSize", &SdfText::fontSize, &SdfText::set_fontSize)
        .Property("m_textAlignment", &SdfText::alignment, &SdfText::set_alignment)
        .Property("m_enableWordWrapping", &SdfText::enableWordWrapping, &SdfText::set_enableWordWrapping)
        .Property("m_lineSpacing", &SdfText::lineSpacing, &SdfText::set_lineSpacing)
        .Property("m_enableExtraPadding", &SdfText::extraPadding, &SdfText::set_extraPadding)
        .Property("m_isUsingBold", &SdfText::isBold, &SdfText::set_isBold);
}

}  // namespace engine::sdftext
