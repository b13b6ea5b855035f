#pragma once
#include <memory>
#include <string>

#include "platform/canvas/MaskableGraphic.h"
#include "platform/text/Font.h"
#include "platform/text/FontRebuildSubscription.h"
#include "platform/text/TextGenerator.h"

namespace engine::ui {

// A legacy UI text label: its text laid out by TextGenerator in the rectangle and
// drawn as one quad per UTF-16 unit (whitespace and line feeds as empty quads),
// glyph corners in the order upper left, upper right, lower right, lower left,
// textured from the font's atlas. Without a font it draws with the built-in one.
// Markup is drawn as written, whatever richText says. Mesh modifiers receive the
// vertex lists (not the finished mesh).
class Text : public MaskableGraphic {
public:
    Text();

    const std::string& text() const { return m_Text; }
    // Stores and requests a vertex rebuild when changed.
    void set_text(std::string t);
    int fontSize() const { return m_FontSize; }
    void set_fontSize(int size);
    // The assigned font (null: the built-in one draws).
    const std::shared_ptr<Font>& font() const { return m_Font; }
    void set_font(std::shared_ptr<Font> f);
    TextAnchor alignment() const { return m_Alignment; }
    void set_alignment(TextAnchor a);
    float lineSpacing() const { return m_LineSpacing; }
    void set_lineSpacing(float s);
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode m);
    bool supportRichText() const { return m_RichText; }
    void set_supportRichText(bool on);

    // The font that draws: the assigned one, else the built-in one (may be null).
    std::shared_ptr<Font> activeFont() const;
    // The active font's atlas, or the white texture without a font.
    std::shared_ptr<Texture> mainTexture() const override;
    // The layout of the last rebuild.
    const TextGenerator& cachedTextGenerator() const { return generator_; }
    // Device pixels per unit of the canvas above (1 without one).
    float pixelsPerUnit() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int m_FontSize = 14;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1.0f;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    bool m_RichText = true;

private:
    void Changed();
    void ListenToFont();

    TextGenerator generator_;
    std::u16string utf16_;  // reused between rebuilds
    FontRebuildSubscription fontListener_;
};

}  // namespace engine::ui
