/*
 * Gives scripts the reel graphic and the two record types that describe a column's spin. A script
 * makes the records with New, puts cycles into a column and columns into m_Animations, then sets
 * the counts to match, since too few entries draw nothing.
 */
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/reel/ImageLobbyReel.h"

namespace Corvina {

// Writing a field does not redraw: the new values show at the next rebuild.
void ExposeImageLobbyReel(lua::Registry& r) {
    using G = ImageLobbyReel;
    // New returns a shared_ptr because the lists hold their entries that way; one record can
    // therefore serve several columns, and a change to it reaches them all.
    r.Class<G::ReelAnimation>("ImageLobbyReel.ReelAnimation")
        .Static("New", [] { return std::make_shared<G::ReelAnimation>(); })
        .Field("Duration", &G::ReelAnimation::Duration)
        .Field("StopTime", &G::ReelAnimation::StopTime)
        .Field("PixelsPerSecond", &G::ReelAnimation::PixelsPerSecond);
    r.Class<G::Animations>("ImageLobbyReel.Animations")
        .Static("New", [] { return std::make_shared<G::Animations>(); })
        .Field("ReelAnimations", &G::Animations::ReelAnimations)
        .Field("m_IsUpward", &G::Animations::m_IsUpward)
        .Field("m_Delay", &G::Animations::m_Delay);
    // m_AnimTex is a property so that a destroyed texture reads as null and a raw pointer is
    // turned into shared ownership on writing.
    r.Class<G, TextureGraphicBase>("ImageLobbyReel")
        .Field("m_Num", &G::m_Num)
        .Field("m_NumCycs", &G::m_NumCycs)
        .Field("m_Animations", &G::m_Animations)
        .Field("m_InternalPixelBetweenSlice", &G::m_InternalPixelBetweenSlice)
        .Field("m_InsideMargin", &G::m_InsideMargin)
        .Field("m_OutsideMargin", &G::m_OutsideMargin)
        .Field("m_SliceSize", &G::m_SliceSize)
        .Field("m_TotalTime", &G::m_TotalTime)
        .Property("m_AnimTex", [](G& g) { return g.animTex(); },
                  [](G& g, engine::Texture2D* t) { g.m_AnimTex = engine::SharedFrom(t); })
        .Field("m_AlphaHitTestMinimumThreshold", &G::m_AlphaHitTestMinimumThreshold);
}

}  // namespace Corvina
