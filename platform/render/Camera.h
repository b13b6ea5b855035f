#pragma once
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera component. Rendering clears its target to the background colour on
// the CPU; no geometry is drawn by this stand-in.
class Camera : public Behaviour {
public:
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    float depth = 0.0f;
    // Stands in for the "MainCamera" tag: Camera::main picks tagged cameras only.
    bool isMainCamera = false;
    // Where Render draws; null means the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera, on an active object, tagged main; or null.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // The target's size, or the screen's without a target.
    int pixelWidth() const;
    int pixelHeight() const;

    // Renders once now: clears the target texture by clearFlags (skybox clears
    // with the background colour here). Without a target there is nothing to fill.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
