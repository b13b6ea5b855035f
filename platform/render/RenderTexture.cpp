#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace engine {

namespace {
Handle<RenderTexture>& Active() {
    static Handle<RenderTexture> active;
    return active;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits) : Texture(width, height), depth_(depthBits) {
    wrapMode = TextureWrapMode::Clamp;
}

bool RenderTexture::Create() {
    pixels();
    return true;
}

void RenderTexture::Release() {
    pixels_.clear();
    pixels_.shrink_to_fit();
}

std::vector<Color32>& RenderTexture::pixels() {
    if (pixels_.empty()) pixels_.assign(static_cast<size_t>(width_) * height_, Color32{});
    return pixels_;
}

void RenderTexture::Fill(Color32 c) {
    auto& p = pixels();
    std::fill(p.begin(), p.end(), c);
}

RenderTexture* RenderTexture::active() { return Active().get(); }
void RenderTexture::set_active(RenderTexture* rt) { Active() = Handle<RenderTexture>(rt); }

}  // namespace engine
