#pragma once
#include <vector>

#include "platform/canvas/MeshModifier.h"
#include "platform/canvas/UIVertex.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/text/TextEnums.h"

namespace engine::ui {
class Graphic;
class Text;
}  // namespace engine::ui

namespace Corvina {

// Lays the glyphs of a single-line legacy text out again with extra space
// between them and re-aligns the line by the text's horizontal alignment. A mesh
// modifier beside the text; its vertex list and character buffer are reused.
class UITextSpacer : public engine::Behaviour, public engine::ui::IMeshModifier {
public:
    // Six stream vertices per glyph.
    static constexpr int CountQuadVertices = 6;

    float textSpacing = 0.0f;
    engine::HorizontalWrapMode horizontalWrapMode = engine::HorizontalWrapMode::Overflow;

    float TextSpacing() const { return textSpacing; }
    // Changing it asks the graphic for new vertices.
    void set_TextSpacing(float value);
    engine::HorizontalWrapMode horizontalOverflow() const { return horizontalWrapMode; }
    void set_horizontalOverflow(engine::HorizontalWrapMode m) { horizontalWrapMode = m; }

    void Awake() override;
    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    // The finished mesh is left alone.
    void ModifyMesh(engine::Mesh&) override {}

    // Moves the glyph quads of stream (six vertices each) by the spacing rule.
    void ApplySpacing(std::vector<engine::UIVertex>& stream);

private:
    engine::ui::Graphic* graphic();
    engine::ui::Text* text();

    engine::Handle<engine::ui::Graphic> refGraphic;
    engine::Handle<engine::ui::Text> refText;
    std::vector<engine::UIVertex> uiVertices;
    std::vector<char16_t> textArray;
};

}  // namespace Corvina
