#pragma once
#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

// One UI vertex with every channel a canvas can carry.
struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;
    Vector4 uv2;
    Vector4 uv3;

    // The default vertex: at the origin, white, facing the viewer.
    static UIVertex simpleVert() { return {}; }
};

}  // namespace engine
