#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2Int.h"
#include "platform/render/Texture2D.h"
#include "ui/graphics/TextureGraphicBase.h"

namespace Corvina {

// The spinning reels of a slot machine in the lobby: a row of m_Num columns, one
// quad each over the strip texture m_MainTex, every column's spin (direction, start
// delay, up to two cycles, total time) packed into the vertex colour and UV0 for
// the reel shader, which runs the whole spin; m_AnimTex goes to the alpha slot.
// The tint is not used. Rebuilt only when marked dirty. Main thread only.
class ImageLobbyReel : public TextureGraphicBase {
public:
    // One spin cycle of a column.
    struct ReelAnimation {
        float Duration = 2.0f;
        float StopTime = 0.0f;
        int32_t PixelsPerSecond = 600;
    };
    // A column's spin: its cycles, direction and start delay (0..2 fills one byte).
    struct Animations {
        std::vector<std::shared_ptr<ReelAnimation>> ReelAnimations;
        bool m_IsUpward = false;
        float m_Delay = 0.0f;
    };

    ImageLobbyReel();

    int32_t m_Num = 0;
    int32_t m_NumCycs = 0;  // 0..2: the vertex layout carries two cycles
    std::vector<std::shared_ptr<Animations>> m_Animations;  // one per column, left to right
    int32_t m_InternalPixelBetweenSlice = 0;  // texels between two slices of the strip
    float m_InsideMargin = 0.04f;   // each side of a column, as a fraction of the drawing width
    float m_OutsideMargin = 0.05f;  // extra space between neighbours, same unit
    engine::Vector2Int m_SliceSize;  // one slice in texels
    float m_TotalTime = 10.0f;
    std::shared_ptr<engine::Texture2D> m_AnimTex;  // only its height enters the vertex data
    float m_AlphaHitTestMinimumThreshold = 0.0f;

    engine::Texture2D* animTex() const { return m_AnimTex && !m_AnimTex->IsDestroyed() ? m_AnimTex.get() : nullptr; }

protected:
    // The columns with their packed spin. Missing textures (silently), no columns or
    // none the margins leave width for, and settings outside the layout (a third
    // cycle, too few entries, a slice without width or height, a rect without height)
    // draw nothing; the settings faults are logged once each until they change.
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    // The texture rule, then m_AnimTex into the alpha slot when both textures are set.
    void UpdateMaterial() override;
    float& hitThreshold() override { return m_AlphaHitTestMinimumThreshold; }
    float hitThreshold() const override { return m_AlphaHitTestMinimumThreshold; }

private:
    // Why the settings cannot be drawn; empty when they can.
    std::string LayoutFault(float rectHeight) const;
    std::string reported_;  // the fault logged last, so it is logged once
};

}  // namespace Corvina
