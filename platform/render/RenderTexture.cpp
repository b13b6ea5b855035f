/*
 * Holds a render texture's texels in CPU memory and creates them on first use. The format picks
 * one of two buffers, colour pixels for RGBA and raw bytes for the rest, and texels() gives a byte
 * view of whichever applies. Release empties both, which ends the life of spans and references
 * handed out earlier.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <stdexcept>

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

RenderTexture::RenderTexture(int width, int height, int depthBits, GraphicsFormat format)
    : RenderTexture(width, height, depthBits) {
    // Setting the format after delegation works because no texels exist yet; changing it later
    // would switch buffers.
    format_ = format;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits, GraphicsFormat format) {
    return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    rt->Release();
    Object::DestroyImmediate(rt.get());
}

bool RenderTexture::Create() {
    texels();
    return true;
}

void RenderTexture::Release() {
    pixels_.clear();
    // clear() alone keeps the capacity, so shrink_to_fit asks for the memory back.
    pixels_.shrink_to_fit();
    bytes_.clear();
    bytes_.shrink_to_fit();
}

std::span<uint8_t> RenderTexture::texels() {
    if (format_ == GraphicsFormat::R8G8B8A8_UNorm) {
        auto& p = pixels();
        return {reinterpret_cast<uint8_t*>(p.data()), p.size() * sizeof(Color32)};
    }
    // A 4 x 2 R32G32B32A32_UInt texture gets 4 * 2 * 16 = 128 zero bytes.
    if (bytes_.empty()) bytes_.assign(static_cast<size_t>(width_) * height_ * BytesPerTexel(format_), 0);
    return bytes_;
}

std::vector<Color32>& RenderTexture::pixels() {
    if (format_ != GraphicsFormat::R8G8B8A8_UNorm)
        throw std::logic_error("render texture '" + name + "' does not hold colour pixels");
    if (pixels_.empty()) pixels_.assign(static_cast<size_t>(width_) * height_, Color32{});
    return pixels_;
}

void RenderTexture::Fill(Color32 c) {
    auto& p = pixels();
    std::fill(p.begin(), p.end(), c);
}

Color32 RenderTexture::SampleTexel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i = static_cast<size_t>(y) * width_ + x;
    // Sampling is const and allocates nothing, whereas WriteTexel creates the buffer.
    if (format_ == GraphicsFormat::R8G8B8A8_UNorm) return pixels_.empty() ? Color32{} : pixels_[i];
    if (format_ == GraphicsFormat::R8_UNorm) return bytes_.empty() ? Color32{} : Color32{bytes_[i], 0, 0, 255};
    return Color32{};
}

bool RenderTexture::WriteTexel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const size_t i = static_cast<size_t>(y) * width_ + x;
    if (format_ == GraphicsFormat::R8G8B8A8_UNorm) {
        pixels()[i] = c;
        return true;
    }
    if (format_ != GraphicsFormat::R8_UNorm) return false;
    texels()[i] = c.r;
    return true;
}

RenderTexture* RenderTexture::active() { return Active().get(); }
void RenderTexture::set_active(RenderTexture* rt) { Active() = Handle<RenderTexture>(rt); }

}  // namespace engine
