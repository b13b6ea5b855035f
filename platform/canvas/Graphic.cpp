/*
 * Turns a graphic's tint, rectangle and material into the mesh, material and texture held by its
 * CanvasRenderer. Setters and engine callbacks set dirty flags and queue the graphic with
 * CanvasUpdateRegistry, which later calls Rebuild to do the marked work. Alongside this, the
 * graphic keeps itself listed in GraphicRegistry under its nearest canvas and remembers which one
 * that was, so it can leave the right list after the hierarchy has changed. Cross-fades take
 * neither path: they write the renderer's colour directly, so they need no rebuild.
 */
#include "platform/canvas/Graphic.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/MeshModifier.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {

namespace {
// Shared by every rebuild: a rebuild overwrites them and keeps nothing.
VertexHelper& ScratchVertices() {
    static VertexHelper vh;
    return vh;
}

// What the default UI shaders take: texture, tint, stencil and clipping state.
ShaderDeclaration DefaultUIShader(bool etc1) {
    ShaderDeclaration d{{"_MainTex", "_Color", "_StencilComp", "_Stencil", "_StencilOp", "_StencilWriteMask",
                         "_StencilReadMask", "_ColorMask", "_ClipRect", "_UseUIAlphaClip"},
                        {"UNITY_UI_CLIP_RECT", "UNITY_UI_ALPHACLIP"},
                        3000};
    if (etc1) d.properties.push_back("_AlphaTex");
    return d;
}
}  // namespace

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
    // Built on the first call and shared from then on, so a change to this material shows on each
    // graphic using it.
    static const std::shared_ptr<Material> mat = [] {
        auto m = std::make_shared<Material>(Shader::RegisterBuiltin("UI/Default", DefaultUIShader(false)));
        m->name = "Default UI Material";
        return m;
    }();
    return mat;
}

const std::shared_ptr<Material>& Graphic::defaultETC1GraphicMaterial() {
    static const std::shared_ptr<Material> mat = [] {
        auto m = std::make_shared<Material>(Shader::RegisterBuiltin("UI/DefaultETC1", DefaultUIShader(true)));
        m->name = "Default UI Material ETC1";
        return m;
    }();
    return mat;
}

void Graphic::set_color(const Color& c) {
    if (m_Color == c) return;
    m_Color = c;
    SetVerticesDirty();
}

void Graphic::set_raycastTarget(bool on) {
    if (m_RaycastTarget == on) return;
    // Leaves the lists and joins them again, because Register reads m_RaycastTarget to decide on
    // the raycast list. An inactive graphic just stores the flag, and OnEnable registers it later.
    Unregister();
    m_RaycastTarget = on;
    if (IsActive()) Register();
}

std::shared_ptr<Material> Graphic::material() const {
    // An assigned material that has since been destroyed counts as none.
    return m_Material && !m_Material->IsDestroyed() ? m_Material : defaultMaterial();
}

void Graphic::set_material(std::shared_ptr<Material> m) {
    if (m_Material == m) return;
    m_Material = std::move(m);
    SetMaterialDirty();
}

std::shared_ptr<Material> Graphic::materialForRendering() const {
    // Each modifier receives the result of the one before, so their order matters.
    std::shared_ptr<Material> cur = material();
    if (GameObject* go = gameObject())
        for (IMaterialModifier* mod : go->GetComponents<IMaterialModifier>()) cur = mod->GetModifiedMaterial(cur);
    return cur;
}

std::shared_ptr<Texture> Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

RectTransform* Graphic::rectTransform() const { return RectTransform::From(transform()); }

Canvas* Graphic::canvas() const {
    if (canvasCached_) {
        // The cached canvas may have been disabled or destroyed since it was found, so it is
        // tested on each call and the search runs again if it fails.
        Canvas* c = cachedCanvas_.get();
        if (c && c->isActiveAndEnabled()) return c;
    }
    Canvas* c = gameObject() ? Canvas::FindFor(gameObject()) : nullptr;
    cachedCanvas_ = Handle<Canvas>(c);
    // Only a found canvas is kept: none found is asked again next time.
    canvasCached_ = c != nullptr;
    return c;
}

CanvasRenderer* Graphic::canvasRenderer() const {
    GameObject* go = gameObject();
    if (!go) return nullptr;
    // The cached pointer is a raw one, so it is trusted only while the object's component version
    // stands still. A renderer already marked for destruction forces a new lookup even if the
    // version has not moved.
    if (rendererVersion_ != go->componentsVersion() || (cachedRenderer_ && cachedRenderer_->IsDestroyRequested())) {
        cachedRenderer_ = GetComponent<CanvasRenderer>();
        rendererVersion_ = go->componentsVersion();
    }
    return cachedRenderer_;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
    // Nothing is recorded while inactive; OnEnable marks everything dirty when the graphic
    // returns.
    if (!IsActive()) return;
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() {
    if (!IsActive()) return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::Rebuild() {
    CanvasRenderer* cr = canvasRenderer();
    // The dirty flags stay set on this return, so the skipped work is done by the next Rebuild
    // that finds a renderer not culled. The registry has already unqueued the graphic by then, so
    // something must queue it again.
    if (!cr || cr->cull) return;
    if (m_VertsDirty) {
        // Cleared before the work, so that a change made during UpdateGeometry sets it again and
        // waits for the next update.
        m_VertsDirty = false;
        UpdateGeometry();
    }
    if (m_MaterialDirty) {
        m_MaterialDirty = false;
        UpdateMaterial();
    }
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    Canvas* c = canvas();
    return c ? c->PixelAdjustRect(*rt, rt->rect()) : rt->rect();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = color32();
    // vh still holds the vertices of whichever graphic was rebuilt last, so an override has to
    // clear it too.
    vh.Clear();
    vh.AddVert(Vector3{r.xMin(), r.yMin(), 0.0f}, c, Vector2{0.0f, 0.0f});
    vh.AddVert(Vector3{r.xMin(), r.yMax(), 0.0f}, c, Vector2{0.0f, 1.0f});
    vh.AddVert(Vector3{r.xMax(), r.yMax(), 0.0f}, c, Vector2{1.0f, 1.0f});
    vh.AddVert(Vector3{r.xMax(), r.yMin(), 0.0f}, c, Vector2{1.0f, 0.0f});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::UpdateGeometry() {
    VertexHelper& vh = ScratchVertices();
    // Needs a renderer, which Rebuild has checked before calling here.
    Mesh& mesh = canvasRenderer()->meshForUpdate();
    const Rect r = GetPixelAdjustedRect();
    // A zero size still gets its quad, but a negative one gives an empty mesh: a stretched graphic
    // with a sizeDelta of -120 in a parent 100 wide has width -20.
    if (rectTransform() && r.width >= 0.0f && r.height >= 0.0f) OnPopulateMesh(vh);
    else vh.Clear();
    // Walked in place: a rebuild allocates nothing once the lists have grown.
    GameObject* go = gameObject();
    // The components are scanned for modifiers only after the set has changed, and the start value
    // ~0u brings about the first scan.
    if (modifierVersion_ != go->componentsVersion()) {
        modifierVersion_ = go->componentsVersion();
        hasModifiers_ = false;
        for (auto& c : go->components()) hasModifiers_ = hasModifiers_ || dynamic_cast<IMeshModifier*>(c.get());
    }
    // Runs the modifiers in component order on the same data, so each sees the edits of those
    // before it. Disabled ones are called as well; only those about to be destroyed are left out.
    auto forEachModifier = [&](auto&& f) {
        if (!hasModifiers_) return;
        for (auto& c : go->components())
            if (!c->IsDestroyRequested())
                if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) f(m);
    };
    // The order of filling and modifying differs: legacy modifiers edit the finished mesh, while
    // the others edit the vertex lists and must run before FillMesh, or the mesh would miss their
    // changes.
    if (useLegacyMeshGeneration) {
        vh.FillMesh(mesh);
        forEachModifier([&](IMeshModifier* m) { m->ModifyMesh(mesh); });
    } else {
        forEachModifier([&](IMeshModifier* m) { m->ModifyMesh(vh); });
        vh.FillMesh(mesh);
    }
}

void Graphic::UpdateMaterial() {
    CanvasRenderer* cr = canvasRenderer();
    cr->set_materialCount(1);
    cr->SetMaterial(materialForRendering(), 0);
    cr->SetTexture(mainTexture());
}

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
    // A renderer already on the object is reused.
    if (!GetComponent<CanvasRenderer>()) gameObject()->AddComponent<CanvasRenderer>();
}

void Graphic::Register() {
    Canvas* c = canvas();
    // Without a canvas the graphic stays unlisted until a parent or canvas change, or the next
    // enable, calls Register again.
    if (!c) return;
    registeredCanvas_ = Handle<Canvas>(c);
    GraphicRegistry::RegisterGraphicForCanvas(registeredCanvas_, this);
    if (m_RaycastTarget) {
        GraphicRegistry::RegisterRaycastGraphicForCanvas(registeredCanvas_, this);
        registeredRaycast_ = true;
    }
}

void Graphic::Unregister() {
    // Uses the remembered canvas, not canvas(), which may already give the new one.
    GraphicRegistry::UnregisterGraphicForCanvas(registeredCanvas_, this);
    if (registeredRaycast_) GraphicRegistry::UnregisterRaycastGraphicForCanvas(registeredCanvas_, this);
    registeredRaycast_ = false;
    registeredCanvas_.reset();
}

void Graphic::OnEnable() {
    // Register finds its canvas through this cache, so the cache is dropped first.
    canvasCached_ = false;
    Register();
    SetAllDirty();
}

void Graphic::OnRectTransformDimensionsChange() {
    if (!IsActive()) return;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnTransformParentChanged() {
    // Dropped even when inactive: the old canvas may still be enabled and would pass the test in
    // canvas().
    canvasCached_ = false;
    if (!IsActive()) return;
    Unregister();
    Register();
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged() {
    canvasCached_ = false;
    if (!IsActive()) return;
    // Only the registration follows; the mesh does not depend on which canvas holds it.
    if (registeredCanvas_.get() == canvas()) return;
    // registeredCanvas_ still names the old canvas here, so the old entry goes before Register
    // stores the new one.
    Unregister();
    Register();
}

void Graphic::OnDidApplyAnimationProperties() { SetAllDirty(); }

void Graphic::OnDisable() {
    Unregister();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // Leaves nothing to draw while disabled; the full rebuild requested by OnEnable fills the
    // renderer again.
    if (CanvasRenderer* cr = canvasRenderer()) cr->Clear();
}

namespace {
// to in the channels that fade, from in the others.
Color Channels(Color from, Color to, bool useRGB, bool useAlpha) {
    // From (1, 1, 1, 0.2) to (1, 0, 0, 1) with useAlpha off, the result is (1, 0, 0, 0.2).
    if (!useRGB) to.r = from.r, to.g = from.g, to.b = from.b;
    if (!useAlpha) to.a = from.a;
    return to;
}
}  // namespace

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    CanvasRenderer* cr = canvasRenderer();
    if (!cr || (!useRGB && !useAlpha)) return;
    // Stopped before the colours are compared, so asking for the present colour also ends a
    // running fade. The new fade starts from wherever the old one had got to.
    colorFade_.Stop();
    const Color from = cr->GetColor();
    const Color to = Channels(from, targetColor, useRGB, useAlpha);
    if (from == to) return;
    // Written as a negation so that a NaN duration also sets the colour at once.
    if (!gameObject()->activeInHierarchy() || !(duration > 0)) {
        cr->SetColor(to);
        return;
    }
    colorFade_ = StartCoroutine(ColorFade(from, to, duration, ignoreTimeScale, useRGB, useAlpha));
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white is ignored, since useRGB is false.
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

Routine Graphic::ColorFade(Color from, Color to, float duration, bool ignoreTimeScale, bool useRGB, bool useAlpha) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Looked up each frame, because the renderer can go away while the fade waits.
        if (CanvasRenderer* cr = canvasRenderer()) cr->SetColor(Color::Lerp(from, to, elapsed / duration));
        co_await NextFrame{};
    }
    // Ends exactly on the target: with a duration of 1 and frames of 0.4, the loop passes 0.4, 0.8
    // and 1.2, never 1 itself.
    if (CanvasRenderer* cr = canvasRenderer()) cr->SetColor(to);
}

}  // namespace engine::ui
