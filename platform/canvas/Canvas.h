#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Rect.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Extra vertex channels a canvas passes to its shaders (flags).
enum AdditionalCanvasShaderChannels : int {
    kShaderChannelNone = 0,
    kShaderChannelTexCoord1 = 1,
    kShaderChannelTexCoord2 = 2,
    kShaderChannelTexCoord3 = 4,
    kShaderChannelNormal = 8,
    kShaderChannelTangent = 16,
};

// The root of a UI hierarchy. A root canvas in screen space is sized to the
// screen (in canvas units: pixels / scaleFactor) whenever canvases update. An
// overlay canvas lies in world space as screen pixels; a camera canvas with a
// camera faces that camera at planeDistance and fills its view, so the camera
// projects canvas points to the same pixels.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float scaleFactor = 1.0f;
    float referencePixelsPerUnit = 100.0f;
    bool pixelPerfect = false;
    bool overrideSorting = false;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    int additionalShaderChannels = kShaderChannelNone;
    // The camera of a camera or world-space canvas; none for an overlay canvas.
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;  // camera canvases: distance in front of the camera

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    // The top enabled canvas of this hierarchy (this one when it is the root).
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // The nearest enabled canvas on go or its ancestors, or null.
    static Canvas* FindFor(const GameObject* go);
    // Every enabled canvas on an active object, in the order enabled.
    static std::vector<Canvas*> allCanvases();
    // Sizes root screen-space canvases to the screen, then rebuilds every graphic
    // waiting for a rebuild (the engine does this before it draws each frame).
    static void ForceUpdateCanvases();
    // Sizes this canvas to the screen when it is a screen-space root.
    void UpdateRootRect();
    // r (a rectangle in rt's local space) with its corners snapped to device
    // pixels when this canvas is pixel-perfect and not in world space; else r.
    Rect PixelAdjustRect(const RectTransform& rt, const Rect& r) const;

    void Awake() override;
    // Both tell the graphics below that their canvas changed.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
