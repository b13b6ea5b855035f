#pragma once
#include <vector>

#include "platform/math/Color32.h"
#include "platform/render/Texture.h"

namespace engine {

// A texture cameras render into. Its pixels are RGBA bytes, bottom row first,
// made (transparent black) when first needed and dropped by Release.
class RenderTexture : public Texture {
public:
    // w x h with a depth buffer of depthBits (0, 16, 24 or 32). Throws
    // std::invalid_argument for sizes outside 1..kMaxSize.
    RenderTexture(int width, int height, int depthBits);

    int depth() const { return depth_; }
    // Allocates the pixels now; true once they exist.
    bool Create();
    bool IsCreated() const { return !pixels_.empty(); }
    // Drops the pixels; the next use makes them again, cleared.
    void Release();

    // The pixels, created on first use (width * height entries).
    std::vector<Color32>& pixels();
    // Sets every pixel to c.
    void Fill(Color32 c);

    // The render texture reads and blits use, or null (the screen).
    static RenderTexture* active();
    static void set_active(RenderTexture* rt);

protected:
    void OnDestroyObject() override { Release(); }

private:
    int depth_;
    std::vector<Color32> pixels_;
};

}  // namespace engine
