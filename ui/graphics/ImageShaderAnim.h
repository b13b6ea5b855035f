#pragma once
#include <memory>

#include "platform/canvas/ImageQuadWriter.h"
#include "ui/graphics/SpriteGraphicBase.h"

namespace engine::ui {
class ImageTypeMeshBuilder;
}

namespace Corvina {

// A typed sprite graphic whose animation runs in its shader: every vertex carries
// in UV0 the sprite texture coordinate packed as pair(u, v), then
// pair(m_DurationSN, m_SNDelay), m_IndexInTex and m_DurationAnimator; the sheet
// sprite m_TexAnim's texture goes to the alpha-texture slot. The tint never reaches
// the vertices. Multiplier variant of pixels per unit; mesh modifiers get the lists.
class ImageShaderAnim : public SpriteGraphicBase, public engine::ui::ImageQuadWriter {
public:
    ImageShaderAnim();

    std::shared_ptr<engine::Sprite> m_TexAnim;
    float m_IndexInTex = -1.0f;
    float m_DurationAnimator = 0.0f;
    float m_DurationSN = 0.0f;
    float m_SNDelay = 0.0f;

    SpriteAtlasTracking& atlasTracking() const override;
    static SpriteAtlasTracking& Tracking();
    // A quad over the drawing rectangle with the packed layout; the plain quad
    // without an active sprite or without m_TexAnim.
    void GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool preserveAspect) override;

    void AddCornerQuad(engine::ui::VertexHelper& vh, engine::Vector2 posMin, engine::Vector2 posMax, engine::Color32 color,
                       engine::Vector2 uvMin, engine::Vector2 uvMax) override;
    void AddPointQuad(engine::ui::VertexHelper& vh, const engine::Vector3 (&pos)[4], engine::Color32 color,
                      const engine::Vector3 (&uv)[4]) override;
    void AddMeshVertex(engine::ui::VertexHelper& vh, engine::Vector2 pos, engine::Vector2 uv) override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    // Base update, then the sheet's texture into the alpha slot when m_TexAnim is present.
    void UpdateMaterialStep() override;

private:
    void AddPacked(engine::ui::VertexHelper& vh, engine::Vector2 pos, engine::Vector2 uv) const;
    static engine::ui::ImageTypeMeshBuilder& Builder();
};

}  // namespace Corvina
