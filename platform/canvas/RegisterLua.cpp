/*
 * Publishes the canvas classes to Lua: a Class call names a script type with its C++ type and
 * chains on its members, and an Enum call lists names with their numbers. It is all one function,
 * which hands Selectable and the rect utility to helpers. Bases that are registered here come
 * before the classes deriving from them. Many members have a second, m_-prefixed name for prefabs
 * that works on the same component. Where the C++ side shares ownership, bare pointers from
 * scripts become shared ones through SharedFrom.
 */
#include "platform/canvas/RegisterLua.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/GraphicRegistryType.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/UIEvent_lua.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/ObjectRef.h"

namespace engine {


// Transform, Behaviour and Component are named below as bases but not registered in this function,
// so the engine's own classes go first, as in the test fixture's SetUp.
void RegisterCanvasLua(lua::Registry& r) {
    using namespace ui;
    // rect has no setter because it follows from the parent's size, the anchors, sizeDelta and
    // pivot; scripts change those instead.
    r.Class<RectTransform, Transform>("Engine.RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D)
        .Property("rect", &RectTransform::rect);
    // AddComponent(Engine.RectTransform) replaces the plain transform, as the engine does.
    lua::ClassOf<RectTransform>().addComponent = [](void* go) -> Object* {
        // go arrives untyped and must point to a GameObject, since the cast checks nothing. Ensure
        // returns the existing RectTransform when there is one, so adding it twice from a script
        // gives the same object.
        return RectTransform::Ensure(static_cast<GameObject*>(go));
    };
    // The numbers are written out by hand and must equal those of the C++ enum, or a script's
    // ScreenSpaceCamera would select another mode.
    r.Enum<RenderMode>("Engine.RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    // Field binds a data member directly, so a script's write to it runs no setter of Canvas.
    // worldCamera is a handle and not a bare pointer, so it needs a pair of lambdas, with get() on
    // reading. isRootCanvas and rootCanvas can only be read. ForceUpdateCanvases is static and is
    // called on the class itself.
    r.Class<Canvas, Behaviour>("Engine.Canvas")
        .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases)
        .Field("renderMode", &Canvas::renderMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Field("pixelPerfect", &Canvas::pixelPerfect)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Property("worldCamera", [](Canvas& c) { return c.worldCamera.get(); },
                  [](Canvas& c, Camera* cam) { c.worldCamera = cam; })
        .Field("planeDistance", &Canvas::planeDistance)
        // The serialized fields, as prefabs name them.
        .Property("m_RenderMode", [](Canvas& c) { return c.renderMode; }, [](Canvas& c, RenderMode m) { c.renderMode = m; })
        .Property("m_Camera", [](Canvas& c) { return c.worldCamera.get(); },
                  [](Canvas& c, Camera* cam) { c.worldCamera = cam; })
        .Property("m_PlaneDistance", [](Canvas& c) { return c.planeDistance; }, [](Canvas& c, float d) { c.planeDistance = d; });
    ExposeRectTransformUtility(r);
    // Reached through diagnostics; their stores stay private.
    r.Class<GraphicRegistry>("Engine.UI.GraphicRegistry");
    r.Class<GraphicRegistryType>("Engine.UI.GraphicRegistryType")
        .Property("name", [](GraphicRegistryType& t) { return t.name(); });
    // cull is a plain field, while alpha is reached through two methods, so there is no alpha
    // property for a script to assign.
    r.Class<CanvasRenderer, Component>("Engine.CanvasRenderer")
        .Field("cull", &CanvasRenderer::cull)
        .Method("GetAlpha", &CanvasRenderer::GetAlpha)
        .Method("SetAlpha", &CanvasRenderer::SetAlpha);

    // Reading material calls material() but reading m_Material calls assignedMaterial(), so the
    // two need not agree; both write through set_material. Lua hands the setter a bare pointer,
    // and SharedFrom turns it into the shared one that set_material takes. mainTexture,
    // rectTransform, canvas and canvasRenderer have no setter.
    r.Class<Graphic, Behaviour>("Engine.UI.Graphic")
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .Property("m_Color", &Graphic::color, &Graphic::set_color)
        .Property("m_RaycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .Property("material", [](Graphic& g) { return g.material().get(); },
                  [](Graphic& g, Material* m) { g.set_material(SharedFrom(m)); })
        .Property("mainTexture", [](Graphic& g) { return g.mainTexture().get(); })
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas)
        .Property("canvasRenderer", &Graphic::canvasRenderer)
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetMaterialDirty", &Graphic::SetMaterialDirty)
        .Method("CrossFadeColor", [](Graphic& g, Color c, float d, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
            // The last three arguments are all bool, so a changed order would still compile but
            // fade the wrong channels.
            g.CrossFadeColor(c, d, ignoreTimeScale, useAlpha, useRGB);
        }, lua::Defaults{true})
        .Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha)
        // The serialized fields, as prefabs name them.
        .Property("m_Color", &Graphic::color, &Graphic::set_color)
        .Property("m_RaycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .Property("m_Material", [](Graphic& g) { return g.assignedMaterial(); },
                  [](Graphic& g, Material* m) { g.set_material(SharedFrom(m)); });
    // Sits between Graphic and the types below, so that Image, RawImage and Text all get maskable
    // from this one entry.
    r.Class<MaskableGraphic, Graphic>("Engine.UI.MaskableGraphic")
        .Property("maskable", &MaskableGraphic::maskable, &MaskableGraphic::set_maskable)
        .Property("m_Maskable", &MaskableGraphic::maskable, &MaskableGraphic::set_maskable);
    // overrideSprite writes the override but reads activeSprite(), so it is not a plain stored
    // value. Assigning nil to sprite clears it. fillMethod is bound straight to its setter, while
    // m_FillMethod wraps the same setter to protect the origin. pixelsPerUnit and
    // multipliedPixelsPerUnit can only be read; scripts influence the latter through
    // pixelsPerUnitMultiplier.
    r.Class<Image, MaskableGraphic>("Engine.UI.Image")
        .Property("sprite", [](Image& i) { return i.sprite().get(); },
                  [](Image& i, Sprite* s) { i.set_sprite(SharedFrom(s)); })
        .Property("overrideSprite", [](Image& i) { return i.activeSprite(); },
                  [](Image& i, Sprite* s) { i.set_overrideSprite(SharedFrom(s)); })
        .Property("type", &Image::type, &Image::set_type)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Property("m_Sprite", [](Image& i) { return i.sprite().get(); },
                  [](Image& i, Sprite* s) { i.set_sprite(SharedFrom(s)); })
        .Property("m_Type", &Image::type, &Image::set_type)
        .Property("m_PreserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Property("hasBorder", &Image::hasBorder)
        .Property("useSpriteMesh", &Image::useSpriteMesh, &Image::set_useSpriteMesh)
        .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
        .Property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier, &Image::set_pixelsPerUnitMultiplier)
        .Property("m_UseSpriteMesh", &Image::useSpriteMesh, &Image::set_useSpriteMesh)
        .Property("m_FillCenter", &Image::fillCenter, &Image::set_fillCenter)
        // A stored field keeps the stored origin, whichever the prefab writes first.
        .Property("m_FillMethod", &Image::fillMethod,
                  [](Image& i, FillMethod m) {
                      // Read before set_fillMethod, which can change the origin. If a prefab
                      // writes origin 2 and then method 4, the 2 is saved here and put back below,
                      // giving Radial360 from Top. If the method comes first, the later
                      // m_FillOrigin write settles it.
                      const int origin = i.fillOrigin();
                      i.set_fillMethod(m);
                      // Has to follow the method change; written before it, the stored origin
                      // could be lost again.
                      i.set_fillOrigin(origin);
                  })
        .Property("m_FillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("m_FillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .Property("m_FillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .Property("m_PixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier, &Image::set_pixelsPerUnitMultiplier)
        .Property("pixelsPerUnit", &Image::pixelsPerUnit)
        .Property("multipliedPixelsPerUnit", &Image::multipliedPixelsPerUnit)
        .Method("SetNativeSize", &Image::SetNativeSize);
    // Typed with the C++ enum, so the number behind a script's Filled, 3, reaches set_type as
    // Image::Type::Filled.
    r.Enum<Image::Type>("Engine.UI.Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    r.Enum<FillMethod>("Engine.UI.Image.FillMethod",
           {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    // The fill origin is handled as a plain int, so these tables name no C++ type. The same number
    // means another edge for each fill method: 1 is Right for a horizontal fill, Top for a
    // vertical one and TopLeft for Radial90.
    r.Enum("Engine.UI.Image.OriginHorizontal", {{"Left", 0}, {"Right", 1}});
    r.Enum("Engine.UI.Image.OriginVertical", {{"Bottom", 0}, {"Top", 1}});
    r.Enum("Engine.UI.Image.Origin90", {{"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}});
    r.Enum("Engine.UI.Image.Origin180", {{"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}});
    // Left and Right trade numbers against the table above: 1 is Left for Radial180 but Right for
    // Radial360, so an origin kept across a change of method can mean the opposite side.
    r.Enum("Engine.UI.Image.Origin360", {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
    // Takes a Texture where Image takes a Sprite. As there, SharedFrom makes the script's bare
    // pointer a shared one, so the image can hold on to the texture.
    r.Class<RawImage, MaskableGraphic>("Engine.UI.RawImage")
        .Property("texture", [](RawImage& i) { return i.texture().get(); },
                  [](RawImage& i, Texture* t) { i.set_texture(SharedFrom(t)); })
        .Property("uvRect", &RawImage::uvRect, &RawImage::set_uvRect)
        .Method("SetNativeSize", &RawImage::SetNativeSize);
    // The text setters take the string by value and move it on, which saves a second copy. The m_
    // names follow the script names except for supportRichText, which prefabs call m_RichText.
    r.Class<Text, MaskableGraphic>("Engine.UI.Text")
        .Property("text", [](Text& t) { return t.text(); }, [](Text& t, std::string s) { t.set_text(std::move(s)); })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("font", [](Text& t) { return t.font().get(); }, [](Text& t, Font* f) { t.set_font(SharedFrom(f)); })
        .Property("alignment", &Text::alignment, &Text::set_alignment)
        .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow)
        .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        // The serialized fields, as prefabs name them.
        .Property("m_Text", [](Text& t) { return t.text(); }, [](Text& t, std::string s) { t.set_text(std::move(s)); })
        .Property("m_FontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("m_Font", [](Text& t) { return t.font().get(); }, [](Text& t, Font* f) { t.set_font(SharedFrom(f)); })
        .Property("m_Alignment", &Text::alignment, &Text::set_alignment)
        .Property("m_LineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
        .Property("m_HorizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
        .Property("m_VerticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow)
        .Property("m_RichText", &Text::supportRichText, &Text::set_supportRichText);

    // Runs before the Slider entry because Slider names Selectable as its base.
    ExposeSelectable(r);
    // onValueChanged has no setter: scripts add and remove listeners on the event but cannot
    // replace it. Its lambda declares no reference return and so returns by value, which means
    // onValueChanged() must yield a pointer or handle for a script's listener to reach this
    // slider's own event.
    r.Class<Slider, Selectable>("Engine.UI.Slider")
        .Property("value", &Slider::value, &Slider::set_value)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue)
        .Property("minValue", &Slider::minValue, &Slider::set_minValue)
        .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
        .Property("direction", &Slider::direction, &Slider::set_direction)
        .Property("fillRect", &Slider::fillRect, &Slider::set_fillRect)
        .Property("handleRect", &Slider::handleRect, &Slider::set_handleRect)
        .Property("onValueChanged", [](Slider& s) { return s.onValueChanged(); })
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    // Another hand-numbered table that has to keep step with the C++ direction values.
    r.Enum("Engine.UI.Slider.Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // Gives the event its listener members. The Class call after it uses the same name to add
    // Invoke to them, so the two strings must stay equal.
    ExposeEvent<Slider::SliderEvent>(r, "Engine.UI.Slider.SliderEvent");
    // Wrapped in a lambda so that scripts pass exactly one float, as the slider's listeners
    // expect.
    r.Class<Slider::SliderEvent>("Engine.UI.Slider.SliderEvent")
        .Method("Invoke", [](Slider::SliderEvent& e, float v) { e.Invoke(v); });
}

}  // namespace engine
