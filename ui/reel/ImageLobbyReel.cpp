/*
 * Builds the mesh of a reel row, one quad per column, with the spin settings packed into vertex
 * colour and UV0. OnPopulateMesh first checks textures, column width and layout, and the packing
 * loop relies on those checks for its divisions and indexing. A fault leaves the mesh empty and is
 * remembered by its text, so a rebuild with the same fault does not log again. UpdateMaterial
 * separately hands the second texture to the renderer.
 */
#include "ui/reel/ImageLobbyReel.h"

#include <cmath>

#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "platform/math/Float16.h"
#include "ui/graphics/PackedUV.h"

namespace Corvina {

using engine::Vector3;
using engine::Vector4;

namespace {

// The low 8 bits of the integer part (toward zero). Floats this large are whole
// multiples of 256, so their low byte is 0.
uint8_t LowByte(float v) {
    // Converting a float outside the int32_t range is undefined behaviour, so such values and NaN
    // leave before the cast.
    if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f) return 0;
    // Through uint32_t a negative value wraps: -1.5 becomes -1 and gives 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu);
}

}  // namespace

ImageLobbyReel::ImageLobbyReel() : TextureGraphicBase("LobbyReelImage") { useLegacyMeshGeneration = false; }

// Returns the first fault found. The slice and rect checks guard divisors in OnPopulateMesh, the
// entry checks its unchecked indexing. Sizes are compared as int64_t, so a negative m_NumCycs
// counts as no cycles and does not turn into a huge unsigned number. Extra entries are allowed.
std::string ImageLobbyReel::LayoutFault(float rectHeight) const {
    if (m_NumCycs > 2) return "m_NumCycs is " + std::to_string(m_NumCycs) + ", at most 2 spin cycles fit the vertex layout";
    if (m_SliceSize.x == 0) return "m_SliceSize has no width";
    if (m_SliceSize.y + m_InternalPixelBetweenSlice <= 0) return "m_SliceSize.y + m_InternalPixelBetweenSlice is not positive";
    if (!(rectHeight != 0.0f)) return "the rect has no height";
    if (static_cast<int64_t>(m_Animations.size()) < m_Num)
        return "m_Animations has " + std::to_string(m_Animations.size()) + " entries for " + std::to_string(m_Num) + " columns";
    for (int32_t i = 0; i < m_Num; ++i) {
        const auto& a = m_Animations[static_cast<size_t>(i)];
        if (!a) return "m_Animations[" + std::to_string(i) + "] is missing";
        if (static_cast<int64_t>(a->ReelAnimations.size()) < m_NumCycs)
            return "m_Animations[" + std::to_string(i) + "] has " + std::to_string(a->ReelAnimations.size()) +
                   " spin cycles, m_NumCycs asks for " + std::to_string(m_NumCycs);
        for (int32_t c = 0; c < m_NumCycs; ++c)
            if (!a->ReelAnimations[static_cast<size_t>(c)])
                return "m_Animations[" + std::to_string(i) + "] cycle " + std::to_string(c) + " is missing";
    }
    return {};
}

void ImageLobbyReel::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    // The vertex lists are shared by every graphic: whatever stops here leaves them
    // empty, so no other graphic's mesh is drawn in this one's place.
    vh.Clear();
    const engine::Texture2D* anim = animTex();
    if (!mainTex() || !anim) return;
    const Vector4 d = GetDrawingDimensions(m_PreserveAspect);
    const float drawW = d.z - d.x;
    const int32_t n = m_Num;
    // Width of one column as a fraction of the drawing width. Five columns with margins 0.04 and
    // 0.05 leave (1 - 0.4 - 0.2) / 5 = 0.08.
    const float a = (1.0f - m_InsideMargin * 2.0f * static_cast<float>(n) - m_OutsideMargin * static_cast<float>(n - 1)) /
                    static_cast<float>(n);
    // Written as !(a > 0) so that a NaN from the margins is refused too.
    if (n <= 0 || !(a > 0.0f)) {
        const std::string why = n <= 0 ? "m_Num is " + std::to_string(n) + ": there are no columns to draw"
                                       : std::to_string(n) + " columns leave no width between the margins";
        if (reported_ != why) engine::Debug::LogWarning("LobbyReelImage: " + why, this);
        reported_ = why;
        return;
    }
    engine::RectTransform* rt = rectTransform();
    const engine::Rect rect = rt ? rt->rect() : engine::Rect{};
    if (const std::string fault = LayoutFault(rect.height); !fault.empty()) {
        if (reported_ != fault) engine::Debug::LogError("LobbyReelImage: " + fault + "; nothing is drawn", this);
        reported_ = fault;
        return;
    }
    // Forgotten once the settings pass, so the same fault is logged again if it comes back.
    reported_.clear();

    // Only the low byte is kept: a height of 9 gives 127.5, stored as 127, and 20 gives 267.75,
    // which wraps to 11.
    const uint8_t B = LowByte((static_cast<float>(anim->height()) * 0.5f + 0.5f) * 0.1f * 255.0f);
    const float sliceRatio = static_cast<float>(m_SliceSize.y) / static_cast<float>(m_SliceSize.x);
    const float uvZ = PackedPair(a * sliceRatio * rect.width / rect.height, m_TotalTime);
    const float unset = PackedPair(1.0f, 1.0f);
    const float slicePitch = static_cast<float>(m_SliceSize.y + m_InternalPixelBetweenSlice);
    for (int32_t i = 0; i < n; ++i) {
        const Animations& col = *m_Animations[static_cast<size_t>(i)];
        // A cycle not filled below keeps the pair (1, 1) and 0 steps, the same as a cycle with
        // StopTime and Duration 0.
        float cyc[2] = {unset, unset};
        float steps[2] = {0.0f, 0.0f};
        for (int32_t c = 0; c < m_NumCycs; ++c) {
            const ReelAnimation& r = *col.ReelAnimations[static_cast<size_t>(c)];
            cyc[c] = PackedPair(r.StopTime + 1.0f, r.Duration + 1.0f);
            // Whole slices passed in the cycle: 2 s at 600 pixels a second over a pitch of 250 is
            // 4.8, so 4. Half a step is added when packing.
            steps[c] = std::floor(r.Duration * (static_cast<float>(r.PixelsPerSecond) / slicePitch));
        }
        const Vector4 uv{cyc[0], cyc[1], uvZ, PackedPair(steps[0] + 0.5f, steps[1] + 0.5f)};
        const float fi = static_cast<float>(i);
        // With the five columns above, column 1 starts at 0.04 * 3 + 0.13 = 0.25, and the last
        // ends at 0.96, one inside margin from the edge.
        const float L = m_InsideMargin * (2.0f * fi + 1.0f) + (a + m_OutsideMargin) * fi;
        const float X0 = d.x + drawW * L, X1 = d.x + drawW * (L + a);
        const uint8_t A = LowByte(col.m_Delay * 0.5f * 255.0f);
        const float sign = col.m_IsUpward ? 1.0f : -1.0f;
        const Vector3 corners[4] = {{X0, d.y, 0.0f}, {X0, d.w, 0.0f}, {X1, d.w, 0.0f}, {X1, d.y, 0.0f}};
        for (int k = 0; k < 4; ++k) {
            // Corner number and direction share one half float, split over red and green. The
            // added 0.5 keeps corner 0 off zero, so its sign still shows: 0.5 is 0x3800, -0.5 is
            // 0xB800.
            const uint16_t h = engine::float16::FromFloat((static_cast<float>(k) + 0.5f) * sign);
            vh.AddVert(corners[k], engine::Color32(static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h & 0xFFu), B, A), uv);
        }
        // Holds because the helper was cleared and no column is skipped, so each one owns four
        // vertices in a row.
        const int v = i * 4;
        vh.AddTriangle(v, v + 1, v + 2);
        vh.AddTriangle(v + 2, v + 3, v);
    }
}

void ImageLobbyReel::UpdateMaterial() {
    if (!IsActive()) return;
    TextureGraphicBase::UpdateMaterial();
    // With either texture missing the alpha slot is not written here.
    if (mainTex() && animTex()) canvasRenderer()->SetAlphaTexture(m_AnimTex);
}

}  // namespace Corvina
