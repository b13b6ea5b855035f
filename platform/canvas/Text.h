#pragma once
#include <string>

#include "platform/canvas/MaskableGraphic.h"

namespace engine::ui {

// A text label. There is no font rasteriser in this stand-in: the text and its
// settings are kept and a change requests a rebuild, but no glyphs are drawn.
class Text : public MaskableGraphic {
public:
    const std::string& text() const { return m_Text; }
    // Stores and requests a vertex rebuild when changed.
    void set_text(std::string t);
    int fontSize() const { return m_FontSize; }
    void set_fontSize(int size);

protected:
    // An empty mesh.
    void OnPopulateMesh(VertexHelper& vh) override;

    std::string m_Text;
    int m_FontSize = 14;
};

}  // namespace engine::ui
