#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace engine {
class Canvas;
class CanvasRenderer;
class RectTransform;
}  // namespace engine

namespace engine::ui {

class VertexHelper;

// Base of everything drawn on a canvas: a tint, a material, a main texture and
// a mesh it fills itself. Changes mark it dirty; the canvas update rebuilds
// dirty graphics and hands the result to the object's CanvasRenderer. Adding a
// graphic gives its object a rect transform and a canvas renderer.
class Graphic : public Behaviour {
public:
    // The canvas system's default UI material (shader "UI/Default", queue 3000).
    static const std::shared_ptr<Material>& defaultGraphicMaterial();
    // Its variant for ETC1 sprites, whose alpha comes from a second texture
    // (shader "UI/DefaultETC1", queue 3000).
    static const std::shared_ptr<Material>& defaultETC1GraphicMaterial();

    Color color() const { return m_Color; }
    // Stores and requests a vertex rebuild when the colour changed.
    void set_color(const Color& c);
    bool raycastTarget() const { return m_RaycastTarget; }
    void set_raycastTarget(bool on);

    virtual std::shared_ptr<Material> defaultMaterial() const { return defaultGraphicMaterial(); }
    // The assigned material, else the default one.
    virtual std::shared_ptr<Material> material() const;
    // Assigns (null clears) and requests a material rebuild when it changed.
    virtual void set_material(std::shared_ptr<Material> m);
    // The material assigned to this graphic (null when none or destroyed).
    Material* assignedMaterial() const { return m_Material && !m_Material->IsDestroyed() ? m_Material.get() : nullptr; }
    // material() after every IMaterialModifier on the object.
    virtual std::shared_ptr<Material> materialForRendering() const;
    // The texture drawn: the white texture unless a subclass has one.
    virtual std::shared_ptr<Texture> mainTexture() const;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) the object, or null.
    Canvas* canvas() const;
    CanvasRenderer* canvasRenderer() const;

    void SetAllDirty();
    virtual void SetLayoutDirty() {}
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    bool verticesDirty() const { return m_VertsDirty; }
    bool materialDirty() const { return m_MaterialDirty; }

    // Rebuilds what is dirty (mesh, then material) into the canvas renderer;
    // nothing when the renderer is missing or culled.
    virtual void Rebuild();
    // The rect transform's rectangle (zero without one), its corners snapped to
    // device pixels on a pixel-perfect screen-space canvas.
    Rect GetPixelAdjustedRect() const;
    // The tint as vertex bytes (clamped, times 255, ties to even).
    Color32 color32() const { return static_cast<Color32>(m_Color); }
    bool IsActive() const { return isActiveAndEnabled(); }

    // Fades the canvas renderer's colour (the tint drawn over the vertex colour) to
    // targetColor over duration seconds, in real time when ignoreTimeScale. Only the
    // channels asked for change (useRGB, useAlpha); a new fade replaces a running
    // one; on an inactive object, or with no duration, the colour is set at once.
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    // Fades the canvas renderer's alpha alone.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A new rectangle needs new vertices (and layout).
    void OnRectTransformDimensionsChange() override;
    // Both move the graphic to the canvas now above it and rebuild it.
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    // Animated values (colour, fields) changed behind the setters: rebuild everything.
    void OnDidApplyAnimationProperties() override;

protected:
    // Fills vh with the graphic's mesh; the default is the plain quad over the
    // rectangle: corners (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin),
    // uv (0,0), (0,1), (1,1), (1,0), triangles (0,1,2) and (2,3,0).
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();

    // Legacy generation hands mesh modifiers the finished mesh; off, they get the vertex lists.
    bool useLegacyMeshGeneration = true;
    Color m_Color = Color::white();
    bool m_RaycastTarget = true;
    std::shared_ptr<Material> m_Material;

private:
    friend class CanvasUpdateRegistry;
    void Register();
    void Unregister();

    bool rebuildQueued_ = false;  // wants the next canvas update's rebuild
    bool rebuildEntry_ = false;   // has an entry in the canvas update's queue

    bool m_VertsDirty = false;
    bool m_MaterialDirty = false;
    // Lookups every rebuild makes, cached: the canvas until the hierarchy changes,
    // the renderer and whether mesh modifiers exist until the components change.
    mutable Handle<Canvas> cachedCanvas_;
    mutable bool canvasCached_ = false;
    mutable CanvasRenderer* cachedRenderer_ = nullptr;
    mutable uint32_t rendererVersion_ = ~0u;
    uint32_t modifierVersion_ = ~0u;
    bool hasModifiers_ = false;
    Routine ColorFade(Color from, Color to, float duration, bool ignoreTimeScale, bool useRGB, bool useAlpha);

    Handle<Canvas> registeredCanvas_;  // where the registry lists this graphic
    RoutineHandle colorFade_;          // the running cross-fade
    bool registeredRaycast_ = false;
};

}  // namespace engine::ui
